#!/usr/bin/env python3
"""A stand-in for the speech server that screen readers and text-to-speech libraries talk to.

It speaks the server's text protocol (SSIP) on a Unix socket, says nothing aloud and records
every request to speak as one JSON object a line. Clients reach it with
SPEECHD_ADDRESS=unix_socket:PATH. Speaking takes time as it would with a synthesizer (a fixed
number of milliseconds a character), and a client that switched notifications on gets the
begin, index mark, end, cancel, pause and resume events the real server sends: a screen reader's
continuous reading waits for them before it asks for the next line.

    speechserver.py --socket PATH --log FILE [--ms-per-char N] [--echo] [--language CODE]

Prints "ready" on standard output once clients can connect, and runs until it is ended; with
--echo every record also follows on standard output, for a caller that waits on them.
A record line has "event" (speak, char, key, sound_icon, cancel, stop, pause, resume, begin,
end, canceled, paused, resumed, quit), "client" (the name the client set), "t" (seconds since
start) and, where they apply, "id" (the message), "text" (the text as a listener would hear it:
markup removed), "priority", "mark" and, for speak, "language" (the client's language at the
time: the server's default, as --language sets it, until the client sets its own). Tests read
it with read_log() or spoken().
"""

import argparse
import asyncio
import html
import json
import os
import re
import sys
import time

VOICES = [("english", "en", "none"), ("english-us", "en-US", "none")]
MODULES = ["stand-in"]

# The event codes and the notification names a client switches them on with.
EVENTS = {
    "index_marks": (700, "INDEX MARK"),
    "begin": (701, "BEGIN"),
    "end": (702, "END"),
    "cancel": (703, "CANCELED"),
    "pause": (704, "PAUSED"),
    "resume": (705, "RESUMED"),
}

MARK = re.compile(r'<mark\s+name\s*=\s*"([^"]*)"\s*/>')
TAG = re.compile(r"<[^>]*>")


def read_log(path):
    """Every record written so far, oldest first."""
    records = []
    try:
        with open(path, encoding="utf-8") as log:
            for line in log:
                if line.endswith("\n"):
                    records.append(json.loads(line))
    except FileNotFoundError:
        pass
    return records


def spoken(path):
    """The texts asked to be spoken (messages, characters, keys), in order."""
    return [r["text"] for r in read_log(path) if r["event"] in ("speak", "char", "key") and r.get("text")]


class Message:
    def __init__(self, ident, client, text, marks, priority):
        self.ident = ident
        self.client = client
        self.text = text
        self.marks = marks  # (fraction of the text before the mark, mark name)
        self.priority = priority


class Client:
    def __init__(self, server, ident, writer):
        self.server = server
        self.ident = ident
        self.writer = writer
        self.name = "unknown"
        self.notifications = set()
        self.ssml = False
        self.priority = "text"
        self.settings = {"RATE": "0", "PITCH": "0", "PITCH_RANGE": "0", "VOLUME": "100",
                         "LANGUAGE": server.language, "OUTPUT_MODULE": MODULES[0], "VOICE_TYPE": "MALE1",
                         "PUNCTUATION": "none", "SPELLING": "off", "CAP_LET_RECOGN": "none"}

    def reply(self, code, message, data=()):
        lines = ["%d-%s" % (code, item) for item in data] + ["%d %s" % (code, message)]
        self.writer.write(("\r\n".join(lines) + "\r\n").encode("utf-8"))

    def notify(self, kind, message, mark=None):
        if kind not in self.notifications:
            return
        code, word = EVENTS[kind]
        data = [str(message.ident), str(self.ident)] + ([mark] if mark is not None else [])
        self.reply(code, word, data)


class SpeechServer:
    def __init__(self, log_path, ms_per_char, echo=False):
        self.log = open(log_path, "a", encoding="utf-8")
        self.echo = echo
        # The real server's default comes from its configuration or its own locale.
        self.language = "en"
        self.ms_per_char = ms_per_char
        self.start = time.monotonic()
        self.next_client = 1
        self.next_message = 1
        self.queue = []
        self.current = None
        self.speaking = None  # the task that speaks the current message
        self.paused = False
        self.resumed = asyncio.Event()
        self.wake = asyncio.Event()

    def record(self, event, client, **fields):
        entry = {"t": round(time.monotonic() - self.start, 3), "event": event, "client": client.name}
        entry.update(fields)
        line = json.dumps(entry, ensure_ascii=False) + "\n"
        self.log.write(line)
        self.log.flush()
        if self.echo:
            sys.stdout.write(line)
            sys.stdout.flush()

    # Speaking, one message at a time, in the order they were queued.

    async def speak_queue(self):
        while True:
            await self.wake.wait()
            self.wake.clear()
            while self.queue:
                message = self.queue.pop(0)
                self.current = message
                self.speaking = asyncio.ensure_future(self.say(message))
                try:
                    await self.speaking
                except asyncio.CancelledError:
                    pass
                self.current = None
                self.speaking = None

    async def say(self, message):
        client = message.client
        self.record("begin", client, id=message.ident)
        client.notify("begin", message)
        duration = len(message.text) * self.ms_per_char / 1000.0
        spent = 0.0
        for fraction, name in message.marks:
            await self.pause_point(fraction * duration - spent)
            spent = fraction * duration
            client.notify("index_marks", message, name)
        await self.pause_point(duration - spent)
        self.record("end", client, id=message.ident)
        client.notify("end", message)

    async def pause_point(self, delay):
        if delay > 0:
            await asyncio.sleep(delay)
        while self.paused:
            await self.resumed.wait()

    def enqueue(self, client, text, marks):
        message = Message(self.next_message, client, text, marks, client.priority)
        self.next_message += 1
        # As the real server does: text gives way to newer text, and a notification is dropped
        # while anything else is being said.
        if message.priority == "notification" and (self.current or self.queue):
            return message
        if message.priority == "text":
            self.drop(lambda queued: queued.priority == "text")
        self.queue.append(message)
        self.wake.set()
        return message

    def drop(self, which, client=None):
        """Cancels the queued and the current messages that `which` picks (of one client, if given)."""
        for message in [m for m in self.queue if which(m) and (client is None or m.client is client)]:
            self.queue.remove(message)
            self.record("canceled", message.client, id=message.ident)
            message.client.notify("cancel", message)
        current = self.current
        if current and which(current) and (client is None or current.client is client) and self.speaking:
            self.speaking.cancel()
            self.record("canceled", current.client, id=current.ident)
            current.client.notify("cancel", current)
            self.paused = False

    # The protocol.

    async def serve(self, reader, writer):
        client = Client(self, self.next_client, writer)
        self.next_client += 1
        try:
            while True:
                line = await reader.readline()
                if not line:
                    break
                command = line.decode("utf-8", "replace").rstrip("\r\n")
                if not command:
                    continue
                if not await self.handle(client, command, reader):
                    break
                await writer.drain()
        except (ConnectionError, asyncio.IncompleteReadError):
            pass
        finally:
            self.drop(lambda m: True, client)
            writer.close()

    async def read_data(self, reader):
        lines = []
        while True:
            line = (await reader.readline()).decode("utf-8", "replace")
            if not line:
                raise asyncio.IncompleteReadError(b"", None)
            line = line.rstrip("\r\n")
            if line == ".":
                return "\n".join(lines)
            lines.append(line[1:] if line.startswith("..") else line)

    def plain(self, client, data):
        """The text a listener hears, and where its marks fall in it."""
        if not client.ssml:
            return data, []
        text, marks, at = "", [], 0
        for found in MARK.finditer(data):
            text += html.unescape(TAG.sub("", data[at:found.start()]))
            marks.append((len(text), found.group(1)))
            at = found.end()
        text += html.unescape(TAG.sub("", data[at:]))
        size = max(len(text), 1)
        return text, [(offset / size, name) for offset, name in marks]

    async def handle(self, client, command, reader):
        words = command.split()
        verb = words[0].upper()
        rest = words[1:]
        if verb == "SPEAK":
            client.reply(230, "OK RECEIVING DATA")
            await client.writer.drain()
            data = await self.read_data(reader)
            text, marks = self.plain(client, data)
            message = self.enqueue(client, text, marks)
            self.record("speak", client, id=message.ident, text=text, priority=client.priority,
                        language=client.settings["LANGUAGE"])
            client.reply(225, "OK MESSAGE QUEUED", [str(message.ident)])
        elif verb in ("CHAR", "KEY", "SOUND_ICON"):
            argument = command.split(None, 1)[1] if len(words) > 1 else ""
            if verb == "CHAR" and argument == "space":
                argument = " "
            message = self.enqueue(client, argument, [])
            self.record(verb.lower(), client, id=message.ident, text=argument, priority=client.priority)
            client.reply(225, "OK MESSAGE QUEUED", [str(message.ident)])
        elif verb in ("CANCEL", "STOP"):
            self.record(verb.lower(), client)
            scope = self.scope(client, rest)
            if verb == "CANCEL":
                self.drop(lambda m: True, scope)
                client.reply(213, "OK CANCELED")
            else:
                current = self.current
                self.drop(lambda m: m is current, scope)
                client.reply(210, "OK STOPPED")
        elif verb == "PAUSE":
            self.record("pause", client)
            if self.current and not self.paused:
                self.paused = True
                self.resumed.clear()
                self.record("paused", self.current.client, id=self.current.ident)
                self.current.client.notify("pause", self.current)
            client.reply(211, "OK PAUSED")
        elif verb == "RESUME":
            self.record("resume", client)
            if self.paused:
                self.paused = False
                self.resumed.set()
                if self.current:
                    self.record("resumed", self.current.client, id=self.current.ident)
                    self.current.client.notify("resume", self.current)
            client.reply(212, "OK RESUMED")
        elif verb == "SET":
            self.set(client, rest, command)
        elif verb == "GET":
            key = rest[0].upper() if rest else ""
            if key in client.settings:
                client.reply(251, "OK GET RETURNED", [client.settings[key]])
            else:
                client.reply(500, "ERR INVALID PARAMETER")
        elif verb == "LIST":
            what = rest[0].upper() if rest else ""
            if what == "OUTPUT_MODULES":
                client.reply(250, "OK MODULE LIST SENT", MODULES)
            elif what == "VOICES":
                client.reply(249, "OK VOICE LIST SENT", ["MALE1", "FEMALE1"])
            elif what == "SYNTHESIS_VOICES":
                client.reply(249, "OK VOICE LIST SENT", ["\t".join(voice) for voice in VOICES])
            else:
                client.reply(500, "ERR INVALID PARAMETER")
        elif verb == "HISTORY" and [w.upper() for w in rest[:2]] == ["GET", "CLIENT_ID"]:
            client.reply(245, "OK CLIENT ID SENT", [str(client.ident)])
        elif verb == "BLOCK":
            client.reply(260 if rest and rest[0].upper() == "BEGIN" else 261, "OK BLOCK")
        elif verb == "QUIT":
            self.record("quit", client)
            client.reply(231, "HAPPY HACKING")
            return False
        else:
            client.reply(300, "ERR UNKNOWN COMMAND")
        return True

    def scope(self, client, rest):
        """The client a command applies to: None for all."""
        return None if rest and rest[0].lower() == "all" else client

    def set(self, client, rest, command):
        if len(rest) < 2:
            client.reply(500, "ERR INVALID PARAMETER")
            return
        key = rest[1].upper()
        value = command.split(None, 3)[3] if len(rest) > 2 else ""
        if key == "CLIENT_NAME":
            client.name = value
            client.reply(208, "OK CLIENT NAME SET")
        elif key == "NOTIFICATION" and len(rest) >= 4:
            kinds = list(EVENTS) if rest[2].lower() == "all" else [rest[2].lower()]
            for kind in kinds:
                if rest[3].lower() == "on":
                    client.notifications.add(kind)
                else:
                    client.notifications.discard(kind)
            client.reply(219, "OK NOTIFICATION SET")
        elif key == "SSML_MODE":
            client.ssml = value.lower() == "on"
            client.reply(219, "OK SSML MODE SET")
        elif key == "PRIORITY":
            client.priority = value.lower()
            client.reply(202, "OK PRIORITY SET")
        else:
            client.settings[key] = value
            client.reply(203, "OK %s SET" % key)


async def main(arguments):
    server = SpeechServer(arguments.log, arguments.ms_per_char, arguments.echo)
    server.language = arguments.language
    if os.path.exists(arguments.socket):
        os.unlink(arguments.socket)
    # A screen reader may send a whole document as one line.
    listener = await asyncio.start_unix_server(server.serve, path=arguments.socket, limit=64 * 1024 * 1024)
    speaker = asyncio.ensure_future(server.speak_queue())
    print("ready", flush=True)
    async with listener:
        await listener.serve_forever()
    speaker.cancel()


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--socket", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--ms-per-char", type=float, default=20.0,
                        help="how long speaking takes (default 20 ms a character)")
    parser.add_argument("--echo", action="store_true", help="also print each record on standard output")
    parser.add_argument("--language", default="en", help="the language clients get until they set one (default en)")
    try:
        asyncio.run(main(parser.parse_args()))
    except KeyboardInterrupt:
        sys.exit(0)
