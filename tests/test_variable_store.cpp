// The embedded runtime's store of process variables: every kind of value comes back as it was
// written, a value changes kind in place, and names that share their beginnings (the way the
// alarm words of a machine do) stay apart.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "host/embedded/VariableStore.h"

namespace startscreen::host {
namespace {

TEST(VariableStore, EveryKindComesBackAsWrittenAndChangesKindInPlace) {
  const Variant kinds[] = {Variant(),           Variant::Null(),        Variant::I2(-32768),
                           Variant::I4(-7),     Variant::R4(0.1f),      Variant::R8(1e300),
                           Variant::Date(40244.5), Variant::String("F\xFCller"), Variant::Bool(true),
                           Variant::Bool(false), Variant::UI1(255),     Variant::String("")};
  VariableStore store;
  for (const Variant& first : kinds) {
    for (const Variant& second : kinds) {
      store.Assign("Ch-1.intern<.wert>", first);
      EXPECT_EQ(store.Find("Ch-1.intern<.wert>"), first);
      store.Assign("Ch-1.intern<.wert>", second);
      EXPECT_EQ(store.Find("Ch-1.intern<.wert>"), second) << first.vt() << " then " << second.vt();
    }
  }
  EXPECT_EQ(store.size(), 1u);
}

TEST(VariableStore, NamesThatShareTheirBeginningsStayApart) {
  VariableStore store;
  std::map<std::string, Variant> written;
  const auto assign = [&](const std::string& name, const Variant& value) {
    store.Assign(name, value);
    written.insert_or_assign(name, value);
  };
  for (int machine = 1; machine <= 3; ++machine) {
    assign("parameter<.maschinenbez_" + std::to_string(machine) + ">", Variant::String("M" + std::to_string(machine)));
    for (int word = 0; word < 2047; ++word)
      assign("Ch" + std::to_string(machine) + ".FM1_T_zyk_fehler<.mFM1_fehler_" + std::to_string(word) + ">",
             Variant::I2(static_cast<int16_t>(word * machine)));
  }
  assign("", Variant::I4(1));
  assign(std::string(100000, 'x'), Variant::String("long"));
  assign("Ch1.FM1_T_zyk_fehler<.mFM1_fehler_17>", Variant::String("again"));
  assign("Ch1.FM1_T_zyk_fehler<.mFM1_fehler_", Variant::I2(3));  // the shared beginning alone

  ASSERT_EQ(store.size(), written.size());
  for (const auto& [name, value] : written) EXPECT_EQ(store.Find(name), value) << name;
  for (const char* missing : {"Ch1.FM1_T_zyk_fehler<.mFM1_fehler_2047>", "Ch1.FM1_T_zyk_fehler<.mFM1_fehler_1",
                              "Ch4.FM1_T_zyk_fehler<.mFM1_fehler_1>", "ch1.FM1_T_zyk_fehler<.mFM1_fehler_1>", "x"})
    EXPECT_FALSE(store.Contains(missing)) << missing;

  std::map<std::string, Variant> listed;
  store.ForEach([&](const std::string& name, const Variant& value) { listed.emplace(name, value); });
  EXPECT_EQ(listed, written);
}

// A start writes its groups again in the order of their first writes; writes in another
// order, and names that differ from the next one's only at their ends, land where they belong.
TEST(VariableStore, WritesAgainInAnyOrderChangeOnlyTheirOwnVariables) {
  VariableStore store;
  std::map<std::string, Variant> written;
  const auto assign = [&](const std::string& name, const Variant& value) {
    store.Assign(name, value);
    written.insert_or_assign(name, value);
  };
  const auto name = [](int word) { return "Ch1.FM1_T_zyk_fehler<.mFM1_fehler_" + std::to_string(word) + ">"; };
  for (int word = 1; word <= 40; ++word) assign(name(word), Variant::I2(-1));
  for (int word = 1; word <= 40; ++word) assign(name(word), Variant::I2(static_cast<int16_t>(word)));  // in order
  for (int word = 40; word >= 1; word -= 3) assign(name(word), Variant::String("back"));     // backwards
  assign(name(5), Variant::I2(50));
  assign(name(6) + "x", Variant::I2(60));  // the next record's name and one byte more
  assign(name(7).substr(0, name(7).size() - 1), Variant::I2(70));  // one byte less
  assign(name(1), Variant::R8(0.5));

  ASSERT_EQ(store.size(), written.size());
  for (const auto& [n, value] : written) EXPECT_EQ(store.Find(n), value) << n;
}

// The rests after a shared beginning are kept and compared in pieces by their length: a
// name that differs from the next record's in any one byte of a rest of any length up to
// twenty is a variable of its own.
TEST(VariableStore, RestsOfEveryLengthDifferingInAnyByteStayApart) {
  VariableStore store;
  std::map<std::string, Variant> written;
  const auto assign = [&](const std::string& name, const Variant& value) {
    store.Assign(name, value);
    written.insert_or_assign(name, value);
  };
  const std::string stem = "Ch1.FM1_T_zyk_fehler<.mFM1_";
  const auto name = [&](std::size_t length) { return stem + std::string(length, 'a'); };
  for (std::size_t length = 1; length <= 20; ++length) assign(name(length), Variant::I2(static_cast<int16_t>(length)));
  for (std::size_t length = 1; length < 20; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      assign(name(length), Variant::I2(static_cast<int16_t>(length)));  // the next record is name(length + 1)
      std::string other = name(length + 1);
      other[stem.size() + at] = 'b';
      assign(other, Variant::I4(static_cast<int32_t>(1000 * length + at)));
    }
  }
  ASSERT_EQ(store.size(), written.size());
  for (const auto& [n, value] : written) EXPECT_EQ(store.Find(n), value) << n;
  std::map<std::string, Variant> listed;
  store.ForEach([&](const std::string& n, const Variant& value) { listed.emplace(n, value); });
  EXPECT_EQ(listed, written);
}

}  // namespace
}  // namespace startscreen::host
