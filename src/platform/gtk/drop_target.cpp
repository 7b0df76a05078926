#include "platform/gtk/drop_target.hpp"

#include <utility>

namespace zolva::platform::gtk {

namespace {

DropTarget* from(gpointer self) {
  return static_cast<DropTarget*>(self);
}

GdkAtom uri_list() {
  return gdk_atom_intern_static_string("text/uri-list");
}

bool offers_files(GdkDragContext* context) {
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list()) return true;
  }
  return false;
}

// The local files among a URI list; other URIs name no path.
std::vector<std::filesystem::path> local_paths(GtkSelectionData* data) {
  std::vector<std::filesystem::path> paths;
  const StrvPtr uris(gtk_selection_data_get_uris(data));
  for (gchar** uri = uris.get(); uri && *uri; ++uri) {
    if (const GCharPtr path{g_filename_from_uri(*uri, nullptr, nullptr)}) {
      paths.emplace_back(path.get());
    }
  }
  return paths;
}

}  // namespace

DropTarget::DropTarget(std::function<void(WindowEvent&)> tell) : tell_(std::move(tell)) {}

void DropTarget::attach(GtkWidget* web_view) {
  web_view_ = web_view;
  // WebKit's own handlers answer the drag and stop these two signals: ours run first and
  // leave the answer to them.
  g_signal_connect(web_view_, "drag-motion", G_CALLBACK(&DropTarget::on_motion), this);
  g_signal_connect(web_view_, "drag-drop", G_CALLBACK(&DropTarget::on_drop), this);
  // WebKit asks for the drag's data itself; its answer tells us the files too.
  g_signal_connect_after(web_view_, "drag-data-received", G_CALLBACK(&DropTarget::on_data), this);
  g_signal_connect_after(web_view_, "drag-leave", G_CALLBACK(&DropTarget::on_leave), this);
}

void DropTarget::detach() {
  leave_ = SourceId();
  drag_.reset();
  if (web_view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(std::exchange(web_view_, nullptr), this);
  }
}

Position DropTarget::physical(gint x, gint y) const {
  const int scale = gtk_widget_get_scale_factor(web_view_);
  return Position{x * scale, y * scale};
}

void DropTarget::tell(WindowEventKind kind, Position position,
                      std::vector<std::filesystem::path> paths) {
  WindowEvent event{kind, position, {}, false, std::move(paths)};
  tell_(event);
}

void DropTarget::enter() {
  drag_->entered = true;
  tell(WindowEventKind::drag_entered, drag_->position, drag_->paths);
}

gboolean DropTarget::on_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint,
                               gpointer self) {
  DropTarget& target = *from(self);
  target.leave_ = SourceId();
  const Position position = target.physical(x, y);
  if (!target.drag_ || target.drag_->context.get() != context) {
    target.drag_ = Drag{GObjectPtr<GdkDragContext>::share(context), false, position, {}};
    if (!offers_files(context)) target.enter();
  } else if (target.drag_->entered) {
    target.drag_->position = position;
    target.tell(WindowEventKind::drag_over, position);
  } else {
    target.drag_->position = position;
  }
  return FALSE;
}

void DropTarget::on_data(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data,
                         guint, guint, gpointer self) {
  DropTarget& target = *from(self);
  if (!target.drag_ || target.drag_->entered || target.drag_->context.get() != context ||
      gtk_selection_data_get_target(data) != uri_list()) {
    return;
  }
  target.drag_->paths = local_paths(data);
  target.enter();
}

// GTK sends a leave before every drop as well: only a leave no drop follows at once is one.
void DropTarget::on_leave(GtkWidget*, GdkDragContext*, guint, gpointer self) {
  DropTarget& target = *from(self);
  if (target.drag_ && !target.leave_) {
    target.leave_ = SourceId(g_idle_add(&DropTarget::on_left, self));
  }
}

gboolean DropTarget::on_left(gpointer self) {
  DropTarget& target = *from(self);
  target.leave_ = SourceId();  // removes this source
  const auto drag = std::exchange(target.drag_, std::nullopt);
  if (drag && drag->entered) target.tell(WindowEventKind::drag_left);
  return G_SOURCE_CONTINUE;
}

gboolean DropTarget::on_drop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint,
                             gpointer self) {
  DropTarget& target = *from(self);
  target.leave_ = SourceId();
  if (!target.drag_ || target.drag_->context.get() != context) return FALSE;
  target.drag_->position = target.physical(x, y);
  // The files may not have come yet: the page hears of the drop's entry first all the same.
  if (!target.drag_->entered) target.enter();
  auto drag = std::exchange(target.drag_, std::nullopt);
  target.tell(WindowEventKind::drag_dropped, drag->position, std::move(drag->paths));
  return FALSE;
}

}  // namespace zolva::platform::gtk
