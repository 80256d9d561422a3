// voxel_mesh_workers.h: a small pool of threads that mesh chunk snapshots.
//
//   auto job = std::make_shared<vb::MeshJob>();
//   job->snapshot.Take(chunk, around);          // on the thread that owns the world
//   vb::MeshWorkers::Shared().Submit(job);
//   ...
//   vb::MeshWorkers::Shared().Wait({job});      // then job->mesh is ready
//
// A job reads only its snapshot and writes only its mesh, so the world may
// change while it runs. Wait() meshes queued jobs on the calling thread while
// it waits, so a pool of one thread never leaves the caller idle, and nothing
// sleeps on a timer. VoxelWorld::SetMeshWorkers puts a world's remeshing here.
//
// A browser build without threads (a page that is not cross-origin isolated
// gets no SharedArrayBuffer, so the build for it has no pthreads) starts no
// thread: Available() is false there, and a pool meshes every job inside Wait
// on the calling thread, with the same quads.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/voxel/voxel_mesher.h"

namespace vb {

struct MeshJob {
  MeshSnapshot snapshot;
  ChunkMesh mesh;

 private:
  friend class MeshWorkers;
  bool done_ = false;  // guarded by the pool's mutex
};

class MeshWorkers {
 public:
  // Sized by ThreadsFor(the CPUs this process may run on); started on first use.
  // In the browser, at most four, started with the page (its workers are made
  // before the game runs).
  static MeshWorkers& Shared();
  // Workers for `cpus` usable CPUs: one fewer, since the thread that waits
  // meshes too, and at least one. Counting the affinity mask rather than the
  // machine keeps a process pinned to two cores (or a phone's big cores) from
  // starting a thread for every core it cannot use.
  static int ThreadsFor(int cpus);
  // The CPUs in this process's affinity mask; the machine's count if unknown.
  static int UsableCpus();
  // False where no thread can be started; meshing is then best left on the caller.
  static bool Available();

  explicit MeshWorkers(int threads);
  ~MeshWorkers();
  MeshWorkers(const MeshWorkers&) = delete;
  MeshWorkers& operator=(const MeshWorkers&) = delete;

  void Submit(std::shared_ptr<MeshJob> job);
  // Returns once every job in the list is done.
  void Wait(const std::vector<std::shared_ptr<MeshJob>>& jobs);
  bool Done(const MeshJob& job);
  int ThreadCount() const { return int(threads_.size()); }

 private:
  void Run();
  void Mesh(const std::shared_ptr<MeshJob>& job);

  std::mutex mutex_;
  std::condition_variable work_;  // a job was queued, or the pool is closing
  std::condition_variable done_;  // a job finished
  std::deque<std::shared_ptr<MeshJob>> queue_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vb
