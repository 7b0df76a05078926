"""Throw-away TLS for the fake service: a test CA, a server certificate for localhost, 127.0.0.1
and the outside address 127.0.0.2, and a way to make the system (and so the web view) trust that
CA for a while."""

import os
import shutil
import subprocess
import tempfile
import unittest
from contextlib import contextmanager
from dataclasses import dataclass
from pathlib import Path

SYSTEM_CERTIFICATES = Path("/etc/ssl/certs")
BUNDLE_NAME = "ca-certificates.crt"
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
    """Makes the system (WebKit through GnuTLS, libcurl, Python) trust the CA for the duration of
    the block: a copy of the system's certificate folder whose bundle has the CA appended, mounted
    over the folder in this file's own mount namespace (private_network.sh). Nothing outside it
    sees the CA, and files running side by side each trust their own."""
    require_root("mount a certificate folder")
    if os.environ.get("ZOLVA_PRIVATE_NAMESPACE") != "1":
        raise unittest.SkipTest("needs a mount namespace of its own: run it through "
                                "private_network.sh")
    with tempfile.TemporaryDirectory() as folder:
        copy = Path(folder) / "certs"
        shutil.copytree(SYSTEM_CERTIFICATES, copy, symlinks=True)
        bundle = copy / BUNDLE_NAME
        bundle.write_bytes(bundle.read_bytes() + b"\n" + Path(ca_certificate).read_bytes())
        subprocess.run(["mount", "--bind", copy, SYSTEM_CERTIFICATES], check=True)
        try:
            yield
        finally:
            subprocess.run(["umount", "--lazy", SYSTEM_CERTIFICATES], check=True)


def _openssl(*args):
    subprocess.run(["openssl", *map(str, args)], check=True, capture_output=True)
