"""Loopback SMTP server for the mail client tests (aiosmtpd).

Usage: smtpserver.py OUTDIR USER PASSWORD [CERT KEY]
Listens on a free port of 127.0.0.1 and prints "PORT <n>" once ready.

Login is required before MAIL, over a plain connection too. With CERT and
KEY it offers STARTTLS and refuses MAIL until the connection is protected.
Each message taken is written as OUTDIR/<n>.json, read back by Python's own
email package: envelope, headers decoded, body text and attachments.
A recipient starting with "rifiuta" is refused with 550; a login as "eco"
is refused with a reply that repeats the password, as a careless server
might.
"""
import asyncio
import base64
import email
import email.policy
import email.utils
import json
import logging
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("rifiuta"):
            return "550 5.1.1 Destinatario %s sconosciuto" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        body = None
        attachments = []
        for part in msg.walk():
            if part.is_multipart():
                continue
            if part.get_content_disposition() == "attachment":
                attachments.append({
                    "filename": part.get_filename(),
                    "content_type": part.get_content_type(),
                    "data": base64.b64encode(part.get_payload(decode=True)).decode(),
                })
            elif body is None and part.get_content_type() == "text/plain":
                body = part.get_content()
        date_ok = True
        try:
            email.utils.parsedate_to_datetime(msg["Date"])
        except Exception:
            date_ok = False
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "login": session.login_data.decode() if isinstance(session.login_data, bytes) else session.login_data,
            "from": str(msg["From"]),
            "to": str(msg["To"]),
            "subject": str(msg["Subject"]),
            "date": str(msg["Date"]),
            "date_ok": date_ok,
            "message_id": str(msg["Message-ID"]),
            "mime_version": str(msg["MIME-Version"]),
            "charset": (msg.get_content_charset() if not msg.is_multipart()
                        else msg.get_payload(0).get_content_charset()),
            "body": body,
            "attachments": attachments,
            "defects": len(msg.defects),
        }
        self.count += 1
        path = os.path.join(self.outdir, "%d.json" % self.count)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f)
        os.replace(path + ".tmp", path)
        return "250 Message accepted"


def main():
    outdir, user, password = sys.argv[1:4]
    logging.basicConfig(level=logging.CRITICAL)
    context = None
    if len(sys.argv) >= 6:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(sys.argv[4], sys.argv[5])

    def authenticator(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        login = auth_data.login.decode("utf-8", "replace")
        given = auth_data.password.decode("utf-8", "replace")
        if login == "eco":
            return AuthResult(success=False, handled=False,
                              message="535 5.7.8 Password %s non valida" % given)
        if login == user and given == password:
            return AuthResult(success=True, auth_data=auth_data)
        return AuthResult(success=False, handled=False)

    handler = Handler(outdir)

    def factory():
        return SMTP(handler, hostname="quillmar-test", authenticator=authenticator,
                    auth_required=True, auth_require_tls=False, tls_context=context,
                    require_starttls=context is not None, timeout=30)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    main()
