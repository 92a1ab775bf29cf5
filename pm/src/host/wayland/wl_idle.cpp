// SPDX-License-Identifier: MIT
// The compositor's view of the user: an idle notification with a one-second timeout, from
// ext_idle_notifier_v1 where offered, else org_kde_kwin_idle. Input anywhere ends the idle state
// ("resumed"); a tick that finds the user not idle, or resumed since the tick before, has seen
// activity, as the server's idle time says on X11. The compositor holds the notification off
// while a program's idle inhibitor is honoured, so a film keeps the wait away.
//
// What the session bus asks of this display is here too: the idle time, as well as the host
// knows it (the compositor tells only that the user went idle, a timeout after the last input).
#include "host/wayland/wl_host.h"

namespace pm::host::wayland {
namespace {

constexpr uint32_t kIdleTimeoutMs = 1000;

WaylandHost& HostOf(void* data) { return *static_cast<WaylandHost*>(data); }

void OnIdled(void* data, ext_idle_notification_v1*) { HostOf(data).IdleChanged(true); }
void OnResumed(void* data, ext_idle_notification_v1*) { HostOf(data).IdleChanged(false); }
constexpr ext_idle_notification_v1_listener kNotificationListener = {OnIdled, OnResumed};

void OnKdeIdle(void* data, org_kde_kwin_idle_timeout*) { HostOf(data).IdleChanged(true); }
void OnKdeResumed(void* data, org_kde_kwin_idle_timeout*) { HostOf(data).IdleChanged(false); }
constexpr org_kde_kwin_idle_timeout_listener kKdeListener = {OnKdeIdle, OnKdeResumed};

}  // namespace

void WaylandHost::WatchIdle() {
  if (g_.idleNotifier) {
    idleNotification_.reset(ext_idle_notifier_v1_get_idle_notification(
        g_.idleNotifier.get(), kIdleTimeoutMs, g_.seat.get()));
    ext_idle_notification_v1_add_listener(idleNotification_.get(), &kNotificationListener, this);
  } else if (g_.kdeIdle) {
    kdeIdleTimeout_.reset(
        org_kde_kwin_idle_get_idle_timeout(g_.kdeIdle.get(), g_.seat.get(), kIdleTimeoutMs));
    org_kde_kwin_idle_timeout_add_listener(kdeIdleTimeout_.get(), &kKdeListener, this);
  }
}

void WaylandHost::IdleChanged(bool idle) {
  const uint32_t now = NowMs();
  if (!idle) {
    resumed_ = true;
    lastInputMs_ = now;
  } else if (static_cast<int32_t>(now - kIdleTimeoutMs - lastInputMs_) > 0) {
    lastInputMs_ = now - kIdleTimeoutMs;  // no input for the timeout, by the compositor's word
  }
  idle_ = idle;
}

uint32_t WaylandHost::IdleMs() { return idle_ ? NowMs() - lastInputMs_ : 0; }

// The compositor's idle inhibitor is the players' own way; a client has nothing to suspend.
void WaylandHost::Inhibited(bool) {}

// No client can reset the compositor's idle time; the next input does.
void WaylandHost::UserActive() {}

}  // namespace pm::host::wayland
