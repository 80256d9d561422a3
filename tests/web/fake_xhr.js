// The browser's XMLHttpRequest under node, for web_client_fetch_check: each
// request waits in vbFake.sent until the check plays its answer, part by part,
// and the clock (emscripten_get_now reads process.hrtime under node) moves only
// when the check says.
var vbFake = { now: 1000, sent: [] };
process.hrtime = function() {
  return [Math.floor(vbFake.now / 1000), Math.round((vbFake.now % 1000) * 1e6)];
};
function VbFakeXhr() {
  this.readyState = 0; this.status = 0; this.statusText = ''; this.response = null; this.responseURL = '';
  this.sentHeaders = {}; this.aborted = false; this.loaded = 0; this.text = ''; this.rawHeaders = '';
}
VbFakeXhr.prototype.open = function(method, url) { this.method = method; this.url = url; this.readyState = 1; };
VbFakeXhr.prototype.setRequestHeader = function(k, v) { this.sentHeaders[k] = v; };
VbFakeXhr.prototype.send = function() { vbFake.sent.push(this); };
VbFakeXhr.prototype.abort = function() { this.aborted = true; };
VbFakeXhr.prototype.getAllResponseHeaders = function() { return this.rawHeaders; };
VbFakeXhr.prototype.overrideMimeType = function() {};
VbFakeXhr.prototype.fire = function(name, e) { if (this[name]) this[name](e || {}); };
globalThis.XMLHttpRequest = VbFakeXhr;

vbFake.head = function(i, status, rawHeaders, responseURL) {
  var x = vbFake.sent[i];
  x.status = status; x.statusText = status === 200 ? 'OK' : 'Not OK'; x.rawHeaders = rawHeaders;
  x.responseURL = responseURL || x.url; x.readyState = 2;
  x.fire('onreadystatechange');
};
vbFake.body = function(i, text, total) {
  var x = vbFake.sent[i];
  x.readyState = 3; x.loaded += text.length; x.text += text;
  x.fire('onreadystatechange');
  x.fire('onprogress', { loaded: x.loaded, total: total || 0 });
};
vbFake.end = function(i) {
  var x = vbFake.sent[i];
  x.readyState = 4; x.response = new TextEncoder().encode(x.text).buffer;
  x.fire('onreadystatechange');
  x.fire('onload');
};
vbFake.fail = function(i, event) {
  var x = vbFake.sent[i];
  x.readyState = 4; x.status = 0;
  x.fire('onreadystatechange');
  x.fire(event || 'onerror');
};
