/*
 * Reads the X server's top-level windows over XCB and asks their programs to close. The
 * constructor subscribes to substructure events on the root, so windows that are made or mapped
 * produce events. Each scan in TopLevelWindows also subscribes every child to property and
 * structure changes, so a later rename wakes WaitForWindow. WaitForWindow rescans after each batch
 * of events until a wanted mapped window appears or time runs out. Replies are held by TReply, so
 * they are freed on every return path.
 */
#include "XWindows.h"

#include <poll.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace merivo::testing {
namespace {

// XCB replies are allocated with malloc, so std::free is the deleter.
template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
TReply<T> Owned(T* Reply) {
  return TReply<T>(Reply, &std::free);
}

// Waits for the file to become readable; false after Bound.
bool WaitReadable(int File, std::chrono::milliseconds Bound) {
  pollfd watched{File, POLLIN, 0};
  // Returns false on a timeout (poll gives 0) and on a poll error (poll gives -1).
  return poll(&watched, 1, int(Bound.count())) > 0;
}

}  // namespace

TXDisplay::TXDisplay() {
  Connection = xcb_connect(nullptr, nullptr);
  // After a failed connect, Root stays 0 and no events are requested; Connected() then reports
  // false.
  if (xcb_connection_has_error(Connection)) return;
  Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
  const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(Connection, Root, XCB_CW_EVENT_MASK, &events);
  xcb_flush(Connection);
}

TXDisplay::~TXDisplay() { xcb_disconnect(Connection); }

bool TXDisplay::Connected() const { return Connection && !xcb_connection_has_error(Connection); }

uint32_t TXDisplay::Atom(const char* Name) {
  auto reply = Owned(xcb_intern_atom_reply(
      Connection, xcb_intern_atom(Connection, 0, uint16_t(std::strlen(Name)), Name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string TXDisplay::Property(uint32_t Window, uint32_t Name, uint32_t Type) {
  auto reply = Owned(
      xcb_get_property_reply(Connection, xcb_get_property(Connection, 0, Window, Name, Type, 0, 4096), nullptr));
  if (!reply || reply->type == XCB_ATOM_NONE) return {};
  const char* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(value, size_t(xcb_get_property_value_length(reply.get())));
}

std::vector<TXWindow> TXDisplay::TopLevelWindows() {
  std::vector<TXWindow> windows;
  if (!Connected()) return windows;
  auto tree = Owned(xcb_query_tree_reply(Connection, xcb_query_tree(Connection, Root), nullptr));
  if (!tree) return windows;
  // The three atoms are looked up once per scan, not once per window.
  const uint32_t netName = Atom("_NET_WM_NAME"), utf8 = Atom("UTF8_STRING"), netPid = Atom("_NET_WM_PID");
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    TXWindow window;
    window.Id = children[i];
    // Renames of this window wake a wait too.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(Connection, window.Id, XCB_CW_EVENT_MASK, &events);
    window.Title = Property(window.Id, netName, utf8);
    // Falls back to the older WM_NAME, of type STRING, when _NET_WM_NAME is absent or empty.
    if (window.Title.empty()) window.Title = Property(window.Id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    const std::string process = Property(window.Id, netPid, XCB_ATOM_CARDINAL);
    // _NET_WM_PID is one 32-bit CARDINAL, so 4 bytes. Any other length leaves Process at 0.
    if (process.size() == 4) {
      uint32_t value = 0;
      std::memcpy(&value, process.data(), 4);
      window.Process = pid_t(value);
    }
    auto attributes = Owned(xcb_get_window_attributes_reply(
        Connection, xcb_get_window_attributes(Connection, window.Id), nullptr));
    // Only viewable windows count as mapped. A failed reply, for example for a window already
    // gone, counts as unmapped.
    window.Mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    windows.push_back(std::move(window));
  }
  // Sends the event-mask changes queued in the loop, which get no reply that would flush them.
  xcb_flush(Connection);
  return windows;
}

std::optional<TXWindow> TXDisplay::WaitForWindow(const std::function<bool(const TXWindow&)>& Wanted,
                                                 std::chrono::milliseconds Bound) {
  const auto end = std::chrono::steady_clock::now() + Bound;
  while (Connected()) {
    for (const TXWindow& window : TopLevelWindows())
      if (window.Mapped && Wanted(window)) return window;
    // News read while the scan waited for its answers is already in the
    // queue, where the descriptor does not show it.
    bool news = false;
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(Connection)) {
      std::free(event);
      news = true;
    }
    // When events arrived, the loop rescans at once instead of blocking, as long as the deadline
    // has not passed.
    if (news && std::chrono::steady_clock::now() < end) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // Otherwise the loop blocks on the descriptor for the time left. The events then read are
    // discarded and serve only to wake the next scan.
    if (left.count() <= 0 || !WaitReadable(xcb_get_file_descriptor(Connection), left)) return std::nullopt;
    while (xcb_generic_event_t* event = xcb_poll_for_event(Connection)) std::free(event);
  }
  // Reached only once the connection has failed.
  return std::nullopt;
}

// Builds the WM_PROTOCOLS client message with WM_DELETE_WINDOW as its first word. It is sent with
// an empty event mask, which delivers it to the client that created the window.
void TXDisplay::Close(uint32_t Window) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = Window;
  message.type = Atom("WM_PROTOCOLS");
  message.data.data32[0] = Atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(Connection, 0, Window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(Connection);
}

}  // namespace merivo::testing
