/*
 * Implements VwBridge as a mutex-guarded lazy loader. It dlopens the support library when first
 * needed and resolves each export by name into a cache indexed by slot. Every forwarding method
 * calls bindAs, which calls bind, which calls loadLocked under the mutex. The handle, loaded path,
 * slot cache and last error text are the state they share. A failed load leaves the handle null,
 * so the next call searches again; a loaded handle is kept until the object is destroyed.
 */
#include "supportlib/loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "supportlib/vwbridge.h"

namespace oru {
namespace {

// Export names by slot, in the order of VwBridge::Slot.
constexpr const char* kExportNames[] = {
    "MVBuffLen", "MVBuffPtr",   "MVBuffAlloc", "MVBuffFree",    "MVHotStructure",
    "MVLoadDLL", "MVRealizeIt", "MVFreeDLL",   "MVHotSpotAddr", "MVFreeDLLBounded",
};

// The directory of the running executable with a trailing '/', or "" when
// /proc/self/exe cannot be read.
std::string executableDir() {
  std::vector<char> buf(4096);
  for (;;) {
    // readlink writes no terminating NUL, and a result that fills the whole buffer may have been
    // cut off, so only n < size is accepted. For example, with 4096 bytes, n == 4096 doubles the
    // buffer to 8192 and reads again.
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) {
      std::string path(buf.data(), static_cast<std::size_t>(n));
      const std::size_t slash = path.rfind('/');
      // Keeps the trailing slash so callers can append a file name directly; "/usr/bin/oru" gives
      // "/usr/bin/".
      return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    buf.resize(buf.size() * 2);  // the path was cut off: try a larger buffer
  }
}

// The installed library's directory relative to the installed executables'
// (set by the build from the installation layout).
#ifdef ORU_VWBRIDGE_FROM_BIN
constexpr const char* kInstalledDir = ORU_VWBRIDGE_FROM_BIN;
#else
constexpr const char* kInstalledDir = "../lib/oru6";  // the build always sets it
#endif

std::string dlErrorText() {
  // dlerror returns null when no error has been recorded since the last call, so the fallback text
  // keeps the message non-empty.
  const char* text = dlerror();
  return text != nullptr ? text : "unknown error";
}

}  // namespace

VwBridge::VwBridge() = default;

VwBridge::VwBridge(std::string libraryPath) : requestedPath_(std::move(libraryPath)) {}

VwBridge::~VwBridge() {
  // Bound function pointers become invalid after dlclose, but they are only reachable through this
  // object.
  if (library_ != nullptr) dlclose(library_);
}

// Caller must hold mutex_. Returns at once when already loaded. The search runs only while
// library_ is null, so a failed search is repeated in full on the next call.
BridgeStatus VwBridge::loadLocked() {
  if (library_ != nullptr) return BridgeStatus::Ok;

  std::vector<std::string> candidates;
  // An explicit path or a non-empty environment value is the only candidate; the default search is
  // used only when both are absent.
  if (!requestedPath_.empty()) {
    candidates.push_back(requestedPath_);
  } else if (const char* env = std::getenv(kPathVariable); env != nullptr && *env != '\0') {
    candidates.push_back(env);
  } else {
    const std::string dir = executableDir();
    if (!dir.empty()) {
      candidates.push_back(dir + kLibraryName);
      candidates.push_back(dir + kInstalledDir + "/" + kLibraryName);
    }
    // A bare name with no '/' makes dlopen use the dynamic linker's default search path.
    candidates.push_back(kLibraryName);
  }

  std::string reasons;
  for (const std::string& path : candidates) {
    // RTLD_NOW resolves all of the library's undefined symbols at load, so a missing dependency
    // fails here rather than during a later call; RTLD_LOCAL keeps its symbols out of the global
    // namespace.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) {
      library_ = handle;
      loadedPath_ = path;
      error_.clear();
      return BridgeStatus::Ok;
    }
    if (!reasons.empty()) reasons += "; ";
    // Reasons are gathered in candidate order and joined with "; ", so the error text explains
    // every path that was tried.
    reasons += dlErrorText();
  }
  error_ = std::string("cannot load ") + kLibraryName + ": " + reasons;
  return BridgeStatus::LibraryMissing;
}

BridgeStatus VwBridge::load() {
  std::lock_guard<std::mutex> lock(mutex_);
  return loadLocked();
}

// Looks up each slot at most once after a successful load; a null cache entry means not yet bound
// or previously missing, so a missing export is looked up again on every call.
BridgeStatus VwBridge::bind(Slot slot, void** function) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (functions_[slot] == nullptr) {
    const BridgeStatus status = loadLocked();
    if (status != BridgeStatus::Ok) return status;
    dlerror();  // clear a stale error so the one read below belongs to dlsym
    // kExportNames is indexed by Slot, so its order must match the enum exactly.
    void* symbol = dlsym(library_, kExportNames[slot]);
    if (symbol == nullptr) {
      error_ = loadedPath_ + " has no export " + kExportNames[slot] + ": " + dlErrorText();
      return BridgeStatus::SymbolMissing;
    }
    functions_[slot] = symbol;
  }
  // A successful call clears the text left by an earlier failure, which keeps errorText() about
  // the last call only.
  error_.clear();
  *function = functions_[slot];
  return BridgeStatus::Ok;
}

template <typename Fn>
BridgeStatus VwBridge::bindAs(Slot slot, Fn** function) {
  // Only writes *function on success, so the caller's pointer stays null when binding fails.
  void* symbol = nullptr;
  const BridgeStatus status = bind(slot, &symbol);
  // POSIX guarantees that a function's address survives the round trip
  // through void*.
  if (status == BridgeStatus::Ok) *function = reinterpret_cast<Fn*>(symbol);
  return status;
}

std::string VwBridge::errorText() const {
  // Returns a copy taken under the lock, since another thread may rewrite error_ right after.
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

std::string VwBridge::loadedPath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loadedPath_;
}

// Each forwarding method binds its export and calls it with its arguments.
#define ORU_BRIDGE_CALL(slot, exportName, ...)                           \
  BridgeResult<decltype(::exportName(__VA_ARGS__))> result;              \
  decltype(&::exportName) fn = nullptr;                                  \
  result.status = bindAs(slot, &fn);                                     \
  if (result.status == BridgeStatus::Ok) result.value = fn(__VA_ARGS__); \
  return result

// The macro takes its result type and pointer type from the export's declaration in vwbridge.h; on
// failure, value stays value-initialized and only status is meaningful.
BridgeResult<std::uint32_t> VwBridge::MVBuffLen(std::uint32_t x) {
  ORU_BRIDGE_CALL(kBuffLen, MVBuffLen, x);
}

BridgeResult<std::uint32_t> VwBridge::MVBuffPtr(std::uint32_t x) {
  ORU_BRIDGE_CALL(kBuffPtr, MVBuffPtr, x);
}

BridgeResult<std::uint32_t> VwBridge::MVBuffAlloc(std::uint32_t a, std::uint32_t b) {
  ORU_BRIDGE_CALL(kBuffAlloc, MVBuffAlloc, a, b);
}

BridgeResult<std::uint32_t> VwBridge::MVBuffFree(std::uint32_t a, std::uint32_t b) {
  ORU_BRIDGE_CALL(kBuffFree, MVBuffFree, a, b);
}

BridgeResult<std::uint32_t> VwBridge::MVHotStructure(std::uint32_t a, std::uint32_t b) {
  ORU_BRIDGE_CALL(kHotStructure, MVHotStructure, a, b);
}

BridgeResult<std::uint32_t> VwBridge::MVLoadDLL(std::int32_t b0, std::int32_t b1, std::int32_t b2,
                                                std::int32_t b3) {
  ORU_BRIDGE_CALL(kLoadDll, MVLoadDLL, b0, b1, b2, b3);
}

BridgeResult<std::int32_t> VwBridge::MVRealizeIt(const std::string& root) {
  // The c_str pointer stays valid for the whole synchronous call, because root outlives it.
  ORU_BRIDGE_CALL(kRealizeIt, MVRealizeIt, root.c_str());
}

BridgeResult<std::int32_t> VwBridge::MVFreeDLL(const std::uint8_t* src, std::int32_t length,
                                               std::uint8_t* dst) {
  ORU_BRIDGE_CALL(kFreeDll, MVFreeDLL, src, length, dst);
}

BridgeResult<std::int32_t> VwBridge::MVFreeDLLBounded(const std::uint8_t* src, std::int32_t srcLen,
                                                      std::uint8_t* dst, std::int32_t dstCap) {
  ORU_BRIDGE_CALL(kFreeDllBounded, MVFreeDLLBounded, src, srcLen, dst, dstCap);
}

#undef ORU_BRIDGE_CALL

// The export returns nothing, so the plain status is returned instead of a BridgeResult.
BridgeStatus VwBridge::MVHotSpotAddr(std::uint8_t* buf, std::int32_t length) {
  decltype(&::MVHotSpotAddr) fn = nullptr;
  const BridgeStatus status = bindAs(kHotSpotAddr, &fn);
  if (status == BridgeStatus::Ok) fn(buf, length);
  return status;
}

VwBridge& vwbridge() {
  // A function-local static is constructed once, on the first call, even with concurrent callers.
  // It lives until the program exits, and its destructor then unloads the library.
  static VwBridge bridge;
  return bridge;
}

}  // namespace oru
