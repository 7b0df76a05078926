"""Child processes that cannot outlive the test: each runs in its own process group, receives
SIGTERM if the test process dies, and is stopped group-wide (the program's web processes too)."""

import ctypes
import os
import signal
import subprocess

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def spawn(args, env, popen_class=subprocess.Popen, **popen_args):
    """Starts args in a new session. Call from the main thread: the death signal follows the
    thread that started the child."""
    return popen_class(
        args,
        env=env,
        start_new_session=True,
        preexec_fn=_die_with_parent,
        **popen_args,
    )


def stop(process, grace=5.0):
    """Asks the process group to end (SIGTERM), then kills it after `grace` seconds."""
    if process.poll() is None:
        _signal_group(process, signal.SIGTERM)
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            _signal_group(process, signal.SIGKILL)
            process.wait()
    # Helpers the process left in its group (web processes, a recorder) go too.
    _signal_group(process, signal.SIGKILL)
    for stream in (process.stdin, process.stdout, process.stderr):
        if stream:
            stream.close()


def _signal_group(process, signum):
    try:
        os.killpg(process.pid, signum)
    except ProcessLookupError:
        pass
