"""A small GTK window that offers one file for dragging, as a file manager does: the file's URI
as text/uri-list. Prints "ready" once the window is shown.

    python3 drag_source.py PATH TITLE
"""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gio, Gtk  # noqa: E402


def main(path, title):
    uri = Gio.File.new_for_path(path).get_uri()
    window = Gtk.Window(title=title)
    window.set_default_size(200, 200)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label="Skedari"))
    # Not a drop target itself: a drag released back here ends with no drop.
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK,
                         [Gtk.TargetEntry.new("text/uri-list", 0, 0)], Gdk.DragAction.COPY)
    area.connect("drag-data-get", lambda _w, _context, data, _info, _time: data.set_uris([uri]))
    window.add(area)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    print("ready", flush=True)
    Gtk.main()


if __name__ == "__main__":
    main(*sys.argv[1:3])
