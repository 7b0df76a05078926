"""Throw-away TLS for the fake service: a test CA, a server certificate for localhost, 127.0.0.1
and the outside address 127.0.0.2, and a way to make the system (and so the web view) trust that
CA for a while."""

import fcntl
import os
import shutil
import subprocess
import unittest
from contextlib import contextmanager
from dataclasses import dataclass
from pathlib import Path

SYSTEM_CA_FOLDER = Path("/usr/local/share/ca-certificates")
STORE_LOCK = Path("/tmp/zolva-e2e-ca-store.lock")
VALID_DAYS = "2"
SERVER_EXTENSIONS = """basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost, IP:127.0.0.1, IP:127.0.0.2
"""


@dataclass(frozen=True)
class Certificates:
    ca_certificate: Path
    server_certificate: Path
    server_key: Path


def make_certificates(folder):
    """Creates a new CA and a server certificate signed by it in folder (PEM files)."""
    folder = Path(folder)
    ca_key, ca_cert = folder / "ca.key", folder / "ca.crt"
    server_key, server_cert = folder / "server.key", folder / "server.crt"
    server_csr, extensions = folder / "server.csr", folder / "server.ext"
    extensions.write_text(SERVER_EXTENSIONS, encoding="ascii")
    new_key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    _openssl("req", "-x509", *new_key, "-keyout", ca_key, "-out", ca_cert, "-days", VALID_DAYS,
             "-subj", "/CN=Zolva e2e test CA",
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    _openssl("req", *new_key, "-keyout", server_key, "-out", server_csr, "-subj", "/CN=localhost")
    _openssl("x509", "-req", "-in", server_csr, "-CA", ca_cert, "-CAkey", ca_key,
             "-CAcreateserial", "-out", server_cert, "-days", VALID_DAYS, "-extfile", extensions)
    return Certificates(ca_cert, server_cert, server_key)


def require_root(reason):
    """Skips the calling test unless it runs as root, which `reason` needs."""
    if os.geteuid() != 0:
        raise unittest.SkipTest(f"needs root to {reason}; CI runs the end-to-end tests as root")


@contextmanager
def trusted_ca(ca_certificate):
    """Adds the CA to the system store for the duration of the block (root only)."""
    require_root("add a test CA to the system certificate store")
    # A name of its own, so end-to-end files running side by side keep each other's CA.
    system_copy = SYSTEM_CA_FOLDER / f"zolva-e2e-ca-{os.getpid()}.crt"
    try:
        with _store_lock():
            shutil.copyfile(ca_certificate, system_copy)
            _update_store()
        yield
    finally:
        with _store_lock():
            system_copy.unlink(missing_ok=True)
            _update_store("--fresh")


@contextmanager
def _store_lock():
    """update-ca-certificates reads every file in the folder and writes its bundle through one
    fixed temporary file: files come and go, and the store is rebuilt, one run at a time."""
    with open(STORE_LOCK, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        yield


def _update_store(*options):
    done = subprocess.run(["update-ca-certificates", *options], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(f"update-ca-certificates {' '.join(options)} failed: "
                             f"{done.stdout}{done.stderr}")


def _openssl(*args):
    subprocess.run(["openssl", *map(str, args)], check=True, capture_output=True)
