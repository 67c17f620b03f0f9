// Binding libvwbridge.so at run time: every export through the loader, the
// library search, and clear errors for a missing library or export.
#include "supportlib/loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using oru::BridgeStatus;
using oru::VwBridge;

// Sets or clears ORU_VWBRIDGE_PATH for one test and restores it afterwards.
class PathVariable {
 public:
  // Reads the current value before overwriting it, so the destructor can put back exactly what the
  // process had when the test began.
  explicit PathVariable(const char* value) {
    if (const char* old = std::getenv(VwBridge::kPathVariable)) {
      saved_ = old;
      hadValue_ = true;
    }
    set(value);
  }
  // Restores the saved value, or removes the variable again when it was absent before
  // construction.
  ~PathVariable() { set(hadValue_ ? saved_.c_str() : nullptr); }

 private:
  // A null value removes the variable; any other value overwrites an existing one, because the
  // third setenv argument is 1.
  static void set(const char* value) {
    if (value != nullptr) {
      setenv(VwBridge::kPathVariable, value, 1);
    } else {
      unsetenv(VwBridge::kPathVariable);
    }
  }

  std::string saved_;
  // Tells an absent variable apart from one set to the empty string, which saved_ alone cannot
  // show.
  bool hadValue_ = false;
};

TEST(BridgeLoader, CallsEveryExportOfTheBuiltLibrary) {
  VwBridge bridge(ORU_VWBRIDGE_FILE);
  // The test expects binding to be lazy: the path stays empty until the first export is called.
  EXPECT_EQ(bridge.loadedPath(), "") << "nothing is loaded before the first call";

  struct Case {
    const char* name;
    oru::BridgeResult<std::uint32_t> result;
    std::uint32_t expected;
  };
  // The exports run while the array is built, so the first entry triggers the load; for example,
  // MVBuffLen rotates 0x80000001 left, so bit 31 wraps to bit 0, giving 0x00000003.
  const Case cases[] = {
      {"MVBuffLen", bridge.MVBuffLen(0x80000001u), 0x00000003u},
      {"MVBuffPtr", bridge.MVBuffPtr(0x80000000u), 0xC0000000u},
      {"MVBuffAlloc", bridge.MVBuffAlloc(0xF0F0F0F0u, 0xFF00FF00u), 0x0FF00FF0u},
      {"MVBuffFree", bridge.MVBuffFree(0xF0F0F0F0u, 0xFF00FF00u), 0xFFF0FFF0u},
      {"MVHotStructure", bridge.MVHotStructure(0xF0F0F0F0u, 0xFF00FF00u), 0xF000F000u},
      {"MVLoadDLL", bridge.MVLoadDLL(0x12, 0x34, 0x56, 0x78), 0x78563412u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result.status, BridgeStatus::Ok) << c.name;
    EXPECT_EQ(c.result.value, c.expected) << c.name;
  }
  EXPECT_EQ(bridge.loadedPath(), ORU_VWBRIDGE_FILE);

  const auto space = bridge.MVRealizeIt("/");
  EXPECT_TRUE(space.ok());
  EXPECT_GE(space.value, 0);
  // statvfs fails on a missing directory, so the export returns -1, yet the loader still reports
  // the call itself as Ok.
  const auto noSpace = bridge.MVRealizeIt("/nonexistent/oru6");
  EXPECT_TRUE(noSpace.ok()) << "the call succeeded; the export reports the failure";
  EXPECT_EQ(noSpace.value, -1);

  // XOR with positions 1, 2, 3 over zero bytes leaves exactly 1, 2, 3.
  std::vector<std::uint8_t> buf(3, 0);
  EXPECT_EQ(bridge.MVHotSpotAddr(buf.data(), 3), BridgeStatus::Ok);
  EXPECT_EQ(buf, (std::vector<std::uint8_t>{1, 2, 3}));

  // Control word 0x1000 marks the fourth item as a command; after literals a, b, c, command bytes
  // 0x30 0x00 mean count 3 at offset 3, which repeats "abc".
  const std::uint8_t stream[] = {0x00, 0x10, 'a', 'b', 'c', 0x30, 0x00};
  std::uint8_t out[6] = {};
  const auto freed = bridge.MVFreeDLL(stream, 7, out);
  EXPECT_TRUE(freed.ok());
  EXPECT_EQ(freed.value, 6);
  EXPECT_EQ(std::string(out, out + 6), "abcabc");
  // Six output bytes do not fit into a capacity of 5, so the bounded export returns -1.
  const auto tooSmall = bridge.MVFreeDLLBounded(stream, 7, out, 5);
  EXPECT_TRUE(tooSmall.ok());
  EXPECT_EQ(tooSmall.value, -1);
  EXPECT_EQ(bridge.errorText(), "");
}

TEST(BridgeLoader, FindsTheLibraryBesideTheExecutable) {
  // The tests are built in the directory that receives libvwbridge.so.
  PathVariable unset(nullptr);
  // With the variable removed, a default-constructed bridge has to find the library by its own
  // search.
  VwBridge bridge;
  ASSERT_EQ(bridge.load(), BridgeStatus::Ok) << bridge.errorText();
  // The executable's path has its symbolic links resolved.
  EXPECT_TRUE(std::filesystem::equivalent(bridge.loadedPath(), ORU_VWBRIDGE_FILE))
      << bridge.loadedPath();
  EXPECT_EQ(bridge.MVBuffLen(1).value, 2u);
}

TEST(BridgeLoader, PathVariableNamesTheFileToLoad) {
  {
    PathVariable set(ORU_VWBRIDGE_FILE);
    VwBridge bridge;
    EXPECT_EQ(bridge.MVBuffFree(1, 2).value, 3u);
    EXPECT_EQ(bridge.loadedPath(), ORU_VWBRIDGE_FILE);
  }
  {
    // Named but missing: reported, not replaced by the library found elsewhere.
    PathVariable set("/nonexistent/oru6/libvwbridge.so");
    VwBridge bridge;
    // The first call reports the missing named file instead of falling back to the library found
    // elsewhere.
    EXPECT_EQ(bridge.MVBuffFree(1, 2).status, BridgeStatus::LibraryMissing);
    EXPECT_NE(bridge.errorText().find("/nonexistent/oru6/libvwbridge.so"), std::string::npos)
        << bridge.errorText();
  }
}

TEST(BridgeLoader, MissingLibraryIsReportedByEveryCall) {
  const std::string missing = "/nonexistent/oru6/libvwbridge.so";
  VwBridge bridge(missing);
  std::uint8_t buf[4] = {};
  // The failure is expected again on every call, not only on the first load attempt.
  const BridgeStatus statuses[] = {
      bridge.load(),
      bridge.MVBuffLen(1).status,
      bridge.MVBuffPtr(1).status,
      bridge.MVBuffAlloc(1, 2).status,
      bridge.MVBuffFree(1, 2).status,
      bridge.MVHotStructure(1, 2).status,
      bridge.MVLoadDLL(1, 2, 3, 4).status,
      bridge.MVRealizeIt("/").status,
      bridge.MVFreeDLL(buf, 4, buf).status,
      bridge.MVHotSpotAddr(buf, 4),
      bridge.MVFreeDLLBounded(buf, 4, buf, 4).status,
  };
  for (BridgeStatus s : statuses) EXPECT_EQ(s, BridgeStatus::LibraryMissing);
  const std::string error = bridge.errorText();
  EXPECT_NE(error.find("libvwbridge.so"), std::string::npos) << error;
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_EQ(bridge.loadedPath(), "");
}

TEST(BridgeLoader, MissingExportIsReportedByName) {
  // The C math library loads fine but has none of the exports.
  VwBridge bridge("libm.so.6");
  ASSERT_EQ(bridge.load(), BridgeStatus::Ok) << bridge.errorText();
  // Null buffers are harmless here because the symbol lookup fails before any export could run.
  EXPECT_EQ(bridge.MVFreeDLLBounded(nullptr, 0, nullptr, 0).status, BridgeStatus::SymbolMissing);
  EXPECT_NE(bridge.errorText().find("MVFreeDLLBounded"), std::string::npos) << bridge.errorText();
  // errorText is expected to name the export that failed most recently, not the first one.
  EXPECT_EQ(bridge.MVBuffLen(1).status, BridgeStatus::SymbolMissing);
  EXPECT_NE(bridge.errorText().find("MVBuffLen"), std::string::npos) << bridge.errorText();
}

}  // namespace
