#!/bin/sh
# Runs a command with a loopback network of its own, so end-to-end files that serve the fake
# service on its fixed ports run side by side. The default route keeps WebKit and GIO from
# taking the machine for offline. Without root there is no namespace; the files that need the
# fixed ports skip themselves then.
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
exec unshare --net sh -c 'ip link set lo up && ip route add default dev lo && exec "$@"' sh "$@"
