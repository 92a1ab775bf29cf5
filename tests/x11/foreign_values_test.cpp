// SPDX-License-Identifier: MIT
// What other programs hand the host (the window manager's properties, events another client
// sends) and what the host hands the server: read as what it is,
// kept within the screen and the wire's fields.
#include <X11/Xatom.h>
#include <xcb/xcb.h>

#include <cstring>
#include <vector>

#include "host/x11/x11_decode.h"
#include "host/x11/x11_wire_fit.h"
#include "x11/host_fixture.h"

namespace x11test {
namespace {

using pm::host::x11::FrameExtents;
using pm::host::x11::PropertyValue;
using pm::host::x11::ToWire;
using pm::host::x11::WireRect;

std::vector<uint8_t> Items(std::initializer_list<uint32_t> items) {
  std::vector<uint8_t> b(items.size() * 4);
  size_t at = 0;
  for (uint32_t v : items) std::memcpy(b.data() + 4 * at++, &v, 4);
  return b;
}

TEST(ForeignValues, FrameExtentsAreCardinalsKeptWithinTheScreen) {
  const Size screen = {1024, 768};
  const struct {
    const char* what;
    uint8_t format;
    std::vector<uint8_t> bytes;
    std::optional<Insets> want;
  } cases[] = {
      {"the usual", 32, Items({4, 4, 24, 4}), Insets{4, 4, 24, 4}},
      {"past INT32_MAX is large, not negative", 32, Items({2147483648u, 0, 0, 0}),
       Insets{1024, 0, 0, 0}},
      {"each side within its direction", 32, Items({~0u, 1025, 769, ~0u}),
       Insets{1024, 1024, 768, 768}},
      {"more items than four", 32, Items({1, 2, 3, 4, 5}), Insets{1, 2, 3, 4}},
      {"fewer than four", 32, Items({1, 2, 3}), std::nullopt},
      {"not 32-bit items", 8, Items({1, 2, 3, 4}), std::nullopt},
      {"a stray byte past the items", 32,
       [] {
         auto b = Items({1, 2, 3});
         b.push_back(9);
         return b;
       }(),
       std::nullopt},
  };
  for (const auto& c : cases) {
    const PropertyValue v{c.format, c.bytes};
    EXPECT_EQ(FrameExtents(v, screen), c.want) << c.what;
  }
}

TEST(ForeignValues, StatesAndKeyBitsAreReadOnlyFromWhatIsThere) {
  using pm::host::x11::HasAtom;
  using pm::host::x11::HeldKeys;
  using pm::host::x11::WmState;
  const auto iconic = Items({3, 0});
  EXPECT_EQ(WmState({32, iconic}), 3u);
  EXPECT_EQ(WmState({8, iconic}), std::nullopt);
  EXPECT_EQ(WmState({32, std::span(iconic).first(3)}), std::nullopt);
  const auto atoms = Items({0x1A0, 0x1A5});
  EXPECT_TRUE(HasAtom({32, atoms}, 0x1A5));
  EXPECT_FALSE(HasAtom({32, atoms}, 0x1A6));
  EXPECT_FALSE(HasAtom({16, atoms}, 0x1A5));
  std::vector<uint8_t> keys(32, 0);
  keys[4] = 0x40;   // key code 38
  keys[31] = 0x80;  // key code 255
  const auto held = HeldKeys(keys);
  EXPECT_EQ(held.count(), 2u);
  EXPECT_TRUE(held.test(38));
  EXPECT_TRUE(held.test(255));
  EXPECT_EQ(HeldKeys(std::span(keys).first(31)).count(), 0u);
}

TEST(ForeignValues, WireGeometryIsClampedNotCut) {
  const struct {
    int64_t x, y, cx, cy;
    WireRect want;
  } cases[] = {
      {10, 20, 300, 200, {10, 20, 300, 200}},
      {-5, -70000, 70000, 65536, {-5, INT16_MIN, UINT16_MAX, UINT16_MAX}},
      {40000, 32768, 0, -3, {INT16_MAX, INT16_MAX, 1, 1}},
      {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, {INT16_MIN, INT16_MAX, UINT16_MAX, 1}},
  };
  for (const auto& c : cases) {
    const WireRect got = ToWire(c.x, c.y, c.cx, c.cy);
    EXPECT_EQ(got.x, c.want.x) << c.x;
    EXPECT_EQ(got.y, c.want.y) << c.y;
    EXPECT_EQ(got.cx, c.want.cx) << c.cx;
    EXPECT_EQ(got.cy, c.want.cy) << c.cy;
  }
}

class ForeignValuesOnX : public HostTest {
 protected:
  void SetExtents(Window w, std::initializer_list<long> sides) {
    std::vector<long> v(sides);
    XChangeProperty(probe, w, XInternAtom(probe, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(v.data()), 4);
    XSync(probe, False);
  }
};

// A window manager that reports absurd extents: they are taken as the large unsigned values
// they are, kept within the screen, and the frame goes on.
TEST_F(ForeignValuesOnX, HugeFrameExtentsAreKeptWithinTheScreen) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const WindowId w = ShownFrame({100, 100, 300, 200});
  SetExtents(Xid(w), {2147483648L, 0, 0, 0});
  ASSERT_TRUE(PumpUntil([&] { return host->DecorInsets(w).left != 0; }));
  EXPECT_EQ(host->DecorInsets(w), (Insets{1024, 0, 0, 0}));
  SetExtents(Xid(w), {0xFFFFFFFFL, 0xFFFFFFFFL, 0xFFFFFFFFL, 0xFFFFFFFFL});
  ASSERT_TRUE(PumpUntil([&] { return host->DecorInsets(w).bottom != 0; }));
  EXPECT_EQ(host->DecorInsets(w), (Insets{1024, 1024, 768, 768}));
  SyncHost();
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(probe, Xid(w), &a));
  EXPECT_GE(a.width, 1);
  EXPECT_GE(a.height, 1);
  host->DestroyWindow(w);
}

// The root's size is what the server says: a ConfigureNotify that another client sent to the
// root says nothing about it, and the cover keeps covering the real screen.
TEST_F(ForeignValuesOnX, ARootConfigureNotifySentByAClientIsNoNewScreenSize) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const WindowId cover = MakeCover();
  host->Show(cover, true);
  Pump(50);
  rec.events.clear();
  const Window root = DefaultRootWindow(probe);
  XEvent ev = {};
  ev.xconfigure.type = ConfigureNotify;
  ev.xconfigure.event = root;
  ev.xconfigure.window = root;
  ev.xconfigure.width = 320;
  ev.xconfigure.height = 200;
  XSendEvent(probe, root, False, StructureNotifyMask, &ev);
  XSync(probe, False);
  SyncHost();
  Pump(100);
  EXPECT_EQ(rec.Count(Event::Screen), 0);
  EXPECT_EQ(host->ScreenSize(), (Size{1024, 768}));
  SyncHost();
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(probe, Xid(cover), &a));
  EXPECT_EQ(a.width, 1024);
  EXPECT_EQ(a.height, 768);
  host->DestroyWindow(cover);
}

// A size past the wire's 16 bits is the largest the wire has, not what is left of it.
TEST_F(ForeignValuesOnX, AWindowTooLargeForTheWireIsAsLargeAsItCanBe) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  WindowSpec s;
  s.outer = {0, 0, 70000, 300};
  s.title = "t";
  s.className = "c";
  const WindowId w = host->CreateWindow(s);
  ASSERT_NE(w, 0u);
  SyncHost();
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(probe, Xid(w), &a));
  EXPECT_EQ(a.width, 65535);
  EXPECT_EQ(a.height, 300);
  host->SetOuterRect(w, {0, 0, 300, 66000});
  SyncHost();
  ASSERT_TRUE(XGetWindowAttributes(probe, Xid(w), &a));
  EXPECT_EQ(a.width, 300);
  EXPECT_EQ(a.height, 65535);
  host->DestroyWindow(w);
}

}  // namespace
}  // namespace x11test
