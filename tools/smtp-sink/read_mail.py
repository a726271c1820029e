#!/usr/bin/python3
"""Reads a mail as a mail client would (Python's email package) and prints it as
JSON: the decoded subject, sender and recipients, and each leaf part with its
content type, charset, file name and the decoded bytes in base64."""
import base64
import email
import email.policy
import json
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
parts = []
for part in message.walk():
    if part.is_multipart():
        continue
    parts.append({"type": part.get_content_type(), "charset": part.get_content_charset(),
                  "filename": part.get_filename(),
                  "data": base64.b64encode(part.get_payload(decode=True)).decode()})
print(json.dumps({"subject": str(message["subject"]), "from": str(message["from"]),
                  "to": [str(a) for a in message["to"].addresses] if message["to"] else [],
                  "defects": len(message.defects), "parts": parts}, ensure_ascii=False))
