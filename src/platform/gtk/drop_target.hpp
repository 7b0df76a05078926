#pragma once
// Follows the drags over a web view and tells its window of them: a drag entering, moving,
// leaving or dropped, with the local files it carries.
//
// Threads: main thread only; `tell` is called there.
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/gtk/glib_handles.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/window.hpp"

namespace zolva::platform::gtk {

class DropTarget {
 public:
  // `tell` may end the window's life; nothing of this object is touched after it.
  explicit DropTarget(std::function<void(WindowEvent&)> tell);
  DropTarget(const DropTarget&) = delete;
  DropTarget& operator=(const DropTarget&) = delete;

  // Follows the drags over `web_view` from now on; it must outlive the next `detach`.
  void attach(GtkWidget* web_view);
  // Forgets the drag under way and lets go of the web view.
  void detach();

 private:
  // A drag over the web view, from its first motion to its leave or drop.
  struct Drag {
    GObjectPtr<GdkDragContext> context;
    bool entered = false;  // the page has heard of it; waits for the files when some come
    Position position;
    std::vector<std::filesystem::path> paths;
  };

  Position physical(gint x, gint y) const;
  void tell(WindowEventKind kind, Position position = {},
            std::vector<std::filesystem::path> paths = {});
  void enter();

  static gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer self);
  static void on_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint,
                      gpointer self);
  static void on_leave(GtkWidget*, GdkDragContext*, guint, gpointer self);
  static gboolean on_left(gpointer self);
  static gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer self);

  std::function<void(WindowEvent&)> tell_;
  GtkWidget* web_view_ = nullptr;  // lent by the window
  std::optional<Drag> drag_;
  SourceId leave_;  // a leave waiting to see whether a drop follows
};

}  // namespace zolva::platform::gtk
