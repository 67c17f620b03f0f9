// Run-time binding of libvwbridge.so. The program does not link the support
// library: the library is loaded with dlopen when one of its routines is
// first called, and each export is bound with dlsym by its name on its own
// first use. A missing library or export is an answer (a status and an error
// text), never a crash.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace oru {

enum class BridgeStatus {
  Ok = 0,
  LibraryMissing,  // libvwbridge.so could not be loaded
  SymbolMissing,   // the loaded library lacks the export
};

// The outcome of one call through the bridge: value is meaningful only when
// status is Ok.
template <typename T>
struct [[nodiscard]] BridgeResult {
  BridgeStatus status = BridgeStatus::Ok;
  T value{};
  bool ok() const { return status == BridgeStatus::Ok; }
};

// One binding of libvwbridge.so. Methods carry the names of the exports and
// forward to them; see supportlib/vwbridge.h for what each computes. Safe to
// use from several threads. A load that fails is tried again on the next
// call, so a library installed later is found.
class VwBridge {
 public:
  // The file name that is looked for.
  static constexpr const char* kLibraryName = "libvwbridge.so";
  // An environment variable naming the library file to load instead of
  // searching for it.
  static constexpr const char* kPathVariable = "ORU_VWBRIDGE_PATH";

  // Searches, on first use: the file named by $ORU_VWBRIDGE_PATH when that is
  // set and not empty (and nothing else then); otherwise libvwbridge.so in the
  // directory of the running executable, then in the library directory of an
  // installation relative to it (bin/../lib/oru6 or its Debian form), then
  // the dynamic linker's default search path.
  VwBridge();
  // Loads exactly libraryPath on first use (dlopen rules: a name without '/'
  // goes through the default search path); an empty libraryPath searches as
  // the default constructor does.
  explicit VwBridge(std::string libraryPath);
  // Unloads the library; function results obtained before stay valid.
  ~VwBridge();
  VwBridge(const VwBridge&) = delete;
  VwBridge& operator=(const VwBridge&) = delete;

  BridgeResult<std::uint32_t> MVBuffLen(std::uint32_t x);
  BridgeResult<std::uint32_t> MVBuffPtr(std::uint32_t x);
  BridgeResult<std::uint32_t> MVBuffAlloc(std::uint32_t a, std::uint32_t b);
  BridgeResult<std::uint32_t> MVBuffFree(std::uint32_t a, std::uint32_t b);
  BridgeResult<std::uint32_t> MVHotStructure(std::uint32_t a, std::uint32_t b);
  BridgeResult<std::uint32_t> MVLoadDLL(std::int32_t b0, std::int32_t b1, std::int32_t b2,
                                        std::int32_t b3);
  // value is the export's own result: free MiB, or -1 when the query failed.
  BridgeResult<std::int32_t> MVRealizeIt(const std::string& root);
  // dst must be large enough for the whole decompressed block (the export
  // trusts its caller); prefer MVFreeDLLBounded for untrusted input.
  BridgeResult<std::int32_t> MVFreeDLL(const std::uint8_t* src, std::int32_t length,
                                       std::uint8_t* dst);
  [[nodiscard]] BridgeStatus MVHotSpotAddr(std::uint8_t* buf, std::int32_t length);
  // value is the export's own result: bytes written, or -1 on a corrupt,
  // truncated or oversized stream.
  BridgeResult<std::int32_t> MVFreeDLLBounded(const std::uint8_t* src, std::int32_t srcLen,
                                              std::uint8_t* dst, std::int32_t dstCap);

  // Loads the library now (if not loaded yet) without binding any export.
  [[nodiscard]] BridgeStatus load();
  // Why the last failed call failed, naming the files tried or the missing
  // export and the loader's reason; "" after a successful call.
  std::string errorText() const;
  // The file the library was loaded from ("" while it is not loaded).
  std::string loadedPath() const;

 private:
  enum Slot {
    kBuffLen,
    kBuffPtr,
    kBuffAlloc,
    kBuffFree,
    kHotStructure,
    kLoadDll,
    kRealizeIt,
    kFreeDll,
    kHotSpotAddr,
    kFreeDllBounded,
    kSlotCount
  };

  BridgeStatus loadLocked();
  // Binds the export of slot (loading the library first when needed).
  BridgeStatus bind(Slot slot, void** function);
  template <typename Fn>
  BridgeStatus bindAs(Slot slot, Fn** function);

  mutable std::mutex mutex_;
  std::string requestedPath_;  // "" = default search
  void* library_ = nullptr;    // dlopen handle
  std::string loadedPath_;
  void* functions_[kSlotCount] = {};
  std::string error_;
};

// The process-wide binding used by the program (default search).
VwBridge& vwbridge();

}  // namespace oru
