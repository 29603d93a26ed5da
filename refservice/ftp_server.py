#!/usr/bin/python3
"""The reference service's FTP space: a small pyftpdlib server on loopback.

Usage (run with /usr/bin/python3, the interpreter that sees Debian's pyftpdlib):

    ftp_server.py --host HOST --port PORT --accounts FILE [--verbose]

  --host      address to listen on (e.g. 127.0.0.1)
  --port      port to listen on; 0 picks a free port
  --accounts  accounts file, one account per line: user TAB password TAB root folder.
              Blank lines and lines starting with "#" are skipped. The root folder is created when
              missing. The file is read again whenever it changes, so accounts added while the server
              runs can log in at once.
  --verbose   log every command to stderr (default: warnings only)

When it listens, the server writes exactly one line to stdout, "ftp listening PORT", and nothing
more after it. Each account has full rights inside its own root folder and cannot leave it. Passive
mode answers with the listening address. A failed login is answered after 0.5 s. The server ends
on SIGTERM or SIGINT, and by itself when its parent process goes away, so an FTP server never
outlives the program that started it.

This command line is used by vellora-refservice and by the tests; keep it stable.
"""

import argparse
import logging
import os
import signal
import sys

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

FULL_RIGHTS = "elradfmwMT"
PARENT_CHECK_SECONDS = 0.5
# pyftpdlib waits 3 s before answering a failed login; a short pause keeps failing-login tests quick.
AUTH_FAILED_PAUSE_SECONDS = 0.5


class AccountsFileAuthorizer(DummyAuthorizer):
    """Virtual users from the accounts file, reloaded when the file changes."""

    def __init__(self, path):
        super().__init__()
        self._path = path
        self._signature = None
        self._reload_if_changed()

    def _reload_if_changed(self):
        stat = os.stat(self._path)
        signature = (stat.st_mtime_ns, stat.st_size, stat.st_ino)
        if signature == self._signature:
            return
        table = {}
        with open(self._path, encoding="utf-8") as accounts:
            for number, line in enumerate(accounts, start=1):
                line = line.rstrip("\r\n")
                if not line or line.startswith("#"):
                    continue
                parts = line.split("\t")
                if len(parts) != 3 or not parts[0]:
                    raise ValueError("%s:%d: expected user TAB password TAB root" % (self._path, number))
                user, password, root = parts
                os.makedirs(root, exist_ok=True)
                table[user] = {
                    "pwd": password,
                    "home": os.path.realpath(root),
                    "perm": FULL_RIGHTS,
                    "operms": {},
                    "msg_login": "Login successful.",
                    "msg_quit": "Goodbye.",
                }
        self.user_table = table
        self._signature = signature

    def validate_authentication(self, username, password, handler):
        try:
            self._reload_if_changed()
        except (OSError, ValueError) as error:
            logging.error("cannot read the accounts file: %s", error)
            raise AuthenticationFailed("Authentication failed.")
        super().validate_authentication(username, password, handler)


def parse_arguments():
    parser = argparse.ArgumentParser(description="FTP space of the reference service")
    parser.add_argument("--host", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--accounts", required=True)
    parser.add_argument("--verbose", action="store_true")
    return parser.parse_args()


def stop_with_parent(server, parent):
    """Ends the server once this process has been handed to another parent."""

    def check():
        if os.getppid() != parent:
            raise SystemExit(0)

    server.ioloop.call_every(PARENT_CHECK_SECONDS, check)


def main():
    arguments = parse_arguments()
    parent = os.getppid()
    logging.basicConfig(
        level=logging.DEBUG if arguments.verbose else logging.WARNING,
        format="ftp_server: %(message)s",
        stream=sys.stderr,
    )

    # SIGTERM should leave through serve_forever's clean shutdown, as SIGINT does.
    def terminate(signum, frame):
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, terminate)

    class Handler(FTPHandler):
        authorizer = AccountsFileAuthorizer(arguments.accounts)
        banner = "reference service FTP space ready."
        auth_failed_timeout = AUTH_FAILED_PAUSE_SECONDS

    server = FTPServer((arguments.host, arguments.port), Handler)
    stop_with_parent(server, parent)

    print("ftp listening %d" % server.address[1], flush=True)
    # Nothing more goes to stdout: the reader may have closed its end of the pipe.
    devnull = os.open(os.devnull, os.O_WRONLY)
    os.dup2(devnull, sys.stdout.fileno())
    os.close(devnull)

    server.serve_forever(timeout=0.5)


if __name__ == "__main__":
    main()
