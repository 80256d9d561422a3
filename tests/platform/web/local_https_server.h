// local_https_server.h: a cpp-httplib TLS server on 127.0.0.1 with a
// certificate made for the test, which the clients of the scope trust.
//
//   vbtest::LocalHttpsServer srv;       // made, trusted (SSL_CERT_FILE) and listening
//   srv.https->Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
//   client.Get(srv.Url("/ok"), ...);
//
// The certificate is self-signed for the address 127.0.0.1 and written to a
// file that SSL_CERT_FILE names while the server lives, so the client's
// ordinary verification accepts it and nothing else.
#pragma once

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace vbtest {

class LocalHttpsServer {
 public:
  LocalHttpsServer() {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert_, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
      X509_add_ext(cert_, san, -1);
      X509_EXTENSION_free(san);
    }
    X509_sign(cert_, key_, EVP_sha256());
    certFile_ = (std::filesystem::temp_directory_path() / ("vb-test-cert-" + std::to_string(::getpid()) + ".pem"))
                    .string();
    if (FILE* f = std::fopen(certFile_.c_str(), "w")) {
      PEM_write_X509(f, cert_);
      std::fclose(f);
    }
    if (const char* was = std::getenv("SSL_CERT_FILE")) savedCertFile_ = was, hadCertFile_ = true;
    ::setenv("SSL_CERT_FILE", certFile_.c_str(), 1);
    https = std::make_unique<httplib::SSLServer>(cert_, key_);
  }
  ~LocalHttpsServer() {
    if (thread_.joinable()) {
      https->stop();
      thread_.join();
    }
    https.reset();
    if (hadCertFile_)
      ::setenv("SSL_CERT_FILE", savedCertFile_.c_str(), 1);
    else
      ::unsetenv("SSL_CERT_FILE");
    std::remove(certFile_.c_str());
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  void Start() {
    port_ = https->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { https->listen_after_bind(); });
    while (!https->is_running()) std::this_thread::yield();
  }
  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

  std::unique_ptr<httplib::SSLServer> https;

 private:
  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
  std::string certFile_, savedCertFile_;
  bool hadCertFile_ = false;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace vbtest
