#!/bin/sh
# Runs a command with a loopback network of its own, so end-to-end files that serve the fake
# service on its fixed ports run side by side. The default route keeps WebKit and GIO from
# taking the machine for offline. The X sockets' folder is private too: an X server of another
# namespace trying a display number would otherwise unlink the socket file of ours, which a
# nested namespace (the start page's no-network case) needs. The mounts are private as well, so
# a file may mount its own certificate bundle (tls.py). Without root there is no namespace; the
# files that need the fixed ports skip themselves then.
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
exec unshare --net --mount sh -c '
  mount -t tmpfs -o mode=1777 zolva-x11 /tmp/.X11-unix &&
  ip link set lo up && ip route add default dev lo &&
  ZOLVA_PRIVATE_NAMESPACE=1 exec "$@"' sh "$@"
