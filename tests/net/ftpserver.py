"""Loopback FTP server for the FTP client tests.

Usage: ftpserver.py ROOT USER PASSWORD LOGINS_FILE [ANONYMOUS_ROOT]
Listens on a free port of 127.0.0.1 and prints "PORT <n>" once ready.
With ANONYMOUS_ROOT, an anonymous login reads (never writes) that folder.
A wrong password is answered at once, and every USER command is counted
in LOGINS_FILE so a test can tell whether its session was kept.
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password, logins = sys.argv[1:5]
    anonymous = sys.argv[5] if len(sys.argv) > 5 else None
    logging.basicConfig(level=logging.ERROR)

    class Handler(FTPHandler):
        auth_failed_timeout = 0

        def ftp_USER(self, line):
            with open(logins, "a") as f:
                f.write("USER\n")
            return super().ftp_USER(line)

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    if anonymous:
        authorizer.add_anonymous(anonymous, perm="elr")
    Handler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
