#!/usr/bin/python3
"""A local SMTP server for tests and for trying the program here: aiosmtpd on
127.0.0.1, a port the system chooses (printed as "listening on 127.0.0.1:PORT"),
each mail kept as NNN.eml (the bytes received) with NNN.json (envelope, login).

  --tls none|starttls|smtps   STARTTLS offered, or TLS from the first byte
  --cert FILE --key FILE      the certificate for both
  --user NAME --password PW   LOGIN/PLAIN accepted for this account only
  --out FOLDER                where the mails go
  --refuse-starttls           offer STARTTLS, then answer it with 454
"""
import argparse
import asyncio
import json
import os
import signal
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--tls", default="none", choices=["none", "starttls", "smtps"])
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user")
    p.add_argument("--password")
    p.add_argument("--out", required=True)
    p.add_argument("--refuse-starttls", action="store_true")
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)

    context = None
    if a.tls != "none":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)

    logins = {}

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and a.user is not None
              and auth_data.login.decode() == a.user and auth_data.password.decode() == a.password)
        if ok:
            logins[id(session)] = (auth_data.login.decode(), mechanism)
        return AuthResult(success=ok, handled=False)

    class Handler:
        count = 0

        async def handle_DATA(self, server, session, envelope):
            Handler.count += 1
            base = os.path.join(a.out, "%03d" % Handler.count)
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content)
            login, mechanism = logins.get(id(session), (None, None))
            with open(base + ".json", "w") as f:
                json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos, "login": login,
                           "mechanism": mechanism,
                           "tls": a.tls == "smtps" or session.ssl is not None}, f)
            return "250 Message accepted for delivery"

    class Server(SMTP):
        async def smtp_STARTTLS(self, arg):
            if a.refuse_starttls:
                await self.push("454 4.7.0 TLS not available now")
                return
            return await super().smtp_STARTTLS(arg)

    def factory():
        return Server(Handler(), hostname="sink.local", data_size_limit=64 * 1024 * 1024,
                      tls_context=context if a.tls == "starttls" else None,
                      require_starttls=False, authenticator=authenticator if a.user else None,
                      auth_required=False, auth_require_tls=a.tls == "starttls")

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(
        factory, host="127.0.0.1", port=0, ssl=context if a.tls == "smtps" else None))
    print("listening on 127.0.0.1:%d" % server.sockets[0].getsockname()[1], flush=True)
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.run_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
