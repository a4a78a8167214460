#!/usr/bin/env python3
"""Reads a mail the SMTP tests received with Python's email package and prints what the
tests check, one item per line:

  header <name>            every header of the message, in order
  date-zone <offset>       the Date header's zone, as email.utils reads it
  body <text>              the plain-text part (stripped)
  attachment <name> <sha256> <content type>
"""
import email
import email.policy
import email.utils
import hashlib
import sys

with open(sys.argv[1], 'rb') as f:
    msg = email.message_from_binary_file(f, policy=email.policy.compat32)
for name in msg.keys():
    print('header', name)
date = email.utils.parsedate_tz(msg['Date'])
print('date-zone', date[9] if date else 'none')
for part in msg.walk():
    if part.is_multipart():
        continue
    if part.get_filename():
        data = part.get_payload(decode=True)
        print('attachment', part.get_filename(), hashlib.sha256(data).hexdigest(), part.get_content_type())
    else:
        print('body', part.get_payload(decode=True).decode('utf-8').strip())
