#pragma once
// Owners for the GLib handles that are not GObjects: errors, strings, string arrays, byte
// buffers, variants and the ids GDBus and the main loop hand out: names, watches, exported
// objects, signal subscriptions and sources.
#include <gio/gio.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/gtk/gobject_ptr.hpp"

namespace zolva::platform::gtk {

// Receives the error of one GLib call and frees it.
class GlibError {
 public:
  GlibError() = default;
  GlibError(const GlibError&) = delete;
  GlibError& operator=(const GlibError&) = delete;
  ~GlibError() {
    if (error_) g_error_free(error_);
  }

  GError** out() { return &error_; }
  std::string message() const { return error_ ? error_->message : ""; }

 private:
  GError* error_ = nullptr;
};

struct GFreeDeleter {
  void operator()(void* memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;
// An array of strings that point into a variant: only the array is ours.
using BorrowedStrv = std::unique_ptr<const char*, GFreeDeleter>;

struct StrvFree {
  void operator()(char** strings) const { g_strfreev(strings); }
};
using StrvPtr = std::unique_ptr<char*, StrvFree>;

struct BytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using BytesPtr = std::unique_ptr<GBytes, BytesUnref>;

struct VariantUnref {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
// Owns a full (non-floating) reference.
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// Owns one id that GDBus handed out; `Release` gives it back.
template <void (*Release)(GDBusConnection*, guint)>
class BusId {
 public:
  BusId() = default;
  BusId(GObjectPtr<GDBusConnection> connection, guint id)
      : connection_(std::move(connection)), id_(id) {}
  BusId(BusId&& other) noexcept
      : connection_(std::move(other.connection_)), id_(std::exchange(other.id_, 0)) {}
  BusId& operator=(BusId other) noexcept {
    std::swap(connection_, other.connection_);
    std::swap(id_, other.id_);
    return *this;
  }
  ~BusId() {
    if (id_ != 0) Release(connection_.get(), id_);
  }

  explicit operator bool() const { return id_ != 0; }

 private:
  GObjectPtr<GDBusConnection> connection_;
  guint id_ = 0;
};

inline void release_object(GDBusConnection* connection, guint id) {
  g_dbus_connection_unregister_object(connection, id);
}
inline void release_subscription(GDBusConnection* connection, guint id) {
  g_dbus_connection_signal_unsubscribe(connection, id);
}
inline void release_name(GDBusConnection*, guint id) {
  g_bus_unown_name(id);
}
inline void release_watch(GDBusConnection*, guint id) {
  g_bus_unwatch_name(id);
}

using ExportedObject = BusId<&release_object>;
using SignalSubscription = BusId<&release_subscription>;
using OwnedName = BusId<&release_name>;
using NameWatch = BusId<&release_watch>;

// Owns one main-loop source by its id. A callback whose source may be removed while it
// runs must not answer G_SOURCE_REMOVE, or the source would be removed twice.
class SourceId {
 public:
  SourceId() = default;
  explicit SourceId(guint id) : id_(id) {}
  SourceId(SourceId&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  SourceId& operator=(SourceId other) noexcept {
    std::swap(id_, other.id_);
    return *this;
  }
  ~SourceId() {
    if (id_ != 0) g_source_remove(id_);
  }

  explicit operator bool() const { return id_ != 0; }

 private:
  guint id_ = 0;
};

}  // namespace zolva::platform::gtk
