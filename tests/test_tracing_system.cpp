// The one tracing system of both hosts: the records of what the control does to the system,
// each after the call with whether it returned, and the records of what it only tests and
// reads for a sink that takes them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Platform.h"
#include "hosting/TracingSystem.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

using host::Json;

// Keeps each record in the order it arrives. The flag given at construction is what the tracing
// system asks to decide whether tests and reads are reported to this sink.
class Records final : public host::TraceSink {
 public:
  explicit Records(bool fileAccess) : fileAccess_(fileAccess) {}
  void Record(const std::string& event, Json fields) override {
    // The event name arrives apart from the fields and is stored among them, so that one value
    // holds the whole record.
    fields.Set("event", event);
    records.push_back(std::move(fields));
  }
  bool TakesFileAccess() const override { return fileAccess_; }
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const Json& r : records) events.push_back(r.Get("event").AsString());
    return events;
  }
  std::vector<Json> records;

 private:
  bool fileAccess_;
};

// Members are built in the order declared, and the platform takes its drives from the project, so
// p must stay first.
struct Desk {
  testing::TempProject p;
  std::unique_ptr<System> platform = CreatePlatformSystem(p.Options().drives);
};

// The order matters: the replacement creates Copy.txt, the copy overwrites it and the deletion
// removes it, so its absence afterwards shows that the calls reached the real system.
void Touch(System& system) {
  system.FileExists("C:\\Start.txt");
  system.DirectoryListed("C:\\Temp");
  system.ReadFile("C:\\Start.txt");
  system.ReplaceFile("C:\\Copy.txt", "new");
  system.CopyFile("C:\\Start.txt", "C:\\Copy.txt");
  system.DeleteFile("C:\\Copy.txt");
  std::string value;
  system.GetEnvironmentVariable("TEMPVISU", value, 256);
  system.Sleep(0);
}

TEST(TracingSystem, TheTraceHearsOfEffectsOnlyAndAReaderOfFilesOfEveryAccess) {
  // Replacing a file is reported with the tests and reads, not with the effects; a sink without
  // file access hears just the copy, the deletion and the sleep.
  const struct {
    bool fileAccess;
    std::vector<std::string> events;
  } cases[] = {
      {false, {"file_copy", "file_delete", "sleep"}},
      {true,
       {"file_test", "folder_test", "file_read", "file_replace", "file_copy", "file_delete", "environment_read",
        "sleep"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileAccess);
    Desk desk;
    desk.p.WriteC("Start.txt", "old");
    Records sink(c.fileAccess);
    host::TracingSystem system(desk.platform.get(), sink, [](WindowHandle) { return std::nullopt; });
    Touch(system);
    EXPECT_EQ(sink.Events(), c.events);
    // The calls went on to the system below.
    EXPECT_FALSE(desk.platform->FileExists("C:\\Copy.txt"));
    // With file access four records come before the copy: two tests, a read and the replacement.
    // Without it the copy is first.
    const Json& copy = sink.records[c.fileAccess ? 4 : 0];
    EXPECT_EQ(copy.Get("from").AsString(), "C:\\Start.txt");
    EXPECT_EQ(copy.Get("to").AsString(), "C:\\Copy.txt");
    EXPECT_TRUE(copy.Get("ok").AsBool());
  }
}

TEST(TracingSystem, AFailedCallIsRecordedAndItsFailureGoesOn) {
  Desk desk;
  Records sink(false);
  host::TracingSystem system(desk.platform.get(), sink, [](WindowHandle) { return std::nullopt; });
  EXPECT_ANY_THROW(system.CopyFile("C:\\Missing.txt", "C:\\Copy.txt"));
  EXPECT_ANY_THROW(system.DeleteFile("C:\\Missing.txt"));
  // This must be an ASSERT, because the lines below index both records. They exist although the
  // calls threw, with ok set to false.
  ASSERT_EQ(sink.Events(), (std::vector<std::string>{"file_copy", "file_delete"}));
  EXPECT_FALSE(sink.records[0].Get("ok").AsBool());
  EXPECT_FALSE(sink.records[1].Get("ok").AsBool());
}

TEST(TracingSystem, AWindowWithoutATitleIsNeitherShownNorActivated) {
  Desk desk;
  Records sink(false);
  std::vector<WindowHandle> asked;
  // The lookup notes each handle it is asked about and knows a title for 7 alone.
  host::TracingSystem system(desk.platform.get(), sink, [&asked](WindowHandle w) -> std::optional<std::string> {
    asked.push_back(w);
    if (w != 7) return std::nullopt;
    return std::string("Line display");
  });
  // Here 7 is the second argument and not the handle, so mixing up the two would find a title and
  // leave a record.
  system.ShowWindow(3, 7);
  system.SetActiveWindow(3);
  EXPECT_TRUE(sink.records.empty());
  EXPECT_EQ(asked, (std::vector<WindowHandle>{3, 3}));
}

}  // namespace
}  // namespace startscreen
