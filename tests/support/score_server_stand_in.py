#!/usr/bin/env python3
"""A stand-in for beatduel-server's run API on 127.0.0.1, for the submission queue's tests: it
keeps accounts, logins and runs in memory and verifies a run when its claimed score is even.

    score_server_stand_in.py PORT_FILE [--port N] [--lose-first-answer] [--refuse-runs] [--hold-boards FILE]

Listens on port N (any free one by default) and writes the port to PORT_FILE. --lose-first-answer
stores the first submission of each run and then drops the connection without answering, as a
server whose answer is lost. A board (ten players, named Rated.. at a rate other than 1,
"Mira_01" thirteenth) is answered once
FILE exists when --hold-boards is given, so a test can see the game go on while it waits.
"""
import os
import time
import http.server
import json
import secrets
import sys
import threading

lock = threading.Lock()
accounts = {}   # name -> password
tokens = {}     # token -> name
runs = {}       # (name, clientRunId) -> run id
verdicts = {}   # run id -> dict
submissions = []  # every POST of a run, for the test to count
lose_first = "--lose-first-answer" in sys.argv
refuse = "--refuse-runs" in sys.argv
hold_boards = sys.argv[sys.argv.index("--hold-boards") + 1] if "--hold-boards" in sys.argv else None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body=None):
        data = b"" if body is None else json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def body(self):
        length = int(self.headers.get("Content-Length", "0"))
        return json.loads(self.rfile.read(length) or b"{}")

    def who(self):
        auth = self.headers.get("Authorization", "")
        return tokens.get(auth[7:]) if auth.startswith("Bearer ") else None

    def do_POST(self):
        if self.path == "/api/v1/accounts":
            b = self.body()
            with lock:
                if b["name"] in accounts:
                    return self.answer(409, {"error": "name taken"})
                accounts[b["name"]] = b["password"]
            return self.answer(201, {"id": len(accounts), "name": b["name"]})
        if self.path == "/api/v1/sessions":
            b = self.body()
            with lock:
                if accounts.get(b["name"]) != b["password"]:
                    return self.answer(401, {"error": "wrong name or password"})
                token = secrets.token_hex(16)
                tokens[token] = b["name"]
            return self.answer(200, {"token": token, "expiresAt": "2099-01-01T00:00:00Z"})
        if self.path == "/api/v1/runs":
            name = self.who()
            if not name:
                return self.answer(401, {"error": "log in first"})
            b = self.body()
            if refuse:
                return self.answer(400, {"error": "the replay is truncated"})
            with lock:
                submissions.append(b["clientRunId"])
                key = (name, b["clientRunId"])
                first = key not in runs
                if first:
                    runs[key] = str(len(runs) + 1)
                    ok = b["claimedScore"] % 2 == 0
                    verdicts[runs[key]] = {"runId": runs[key], "status": "verified" if ok else "rejected",
                                           "reason": "" if ok else "the score differs", "score": b["claimedScore"]}
                run_id = runs[key]
            if first and lose_first:
                self.close_connection = True
                self.connection.shutdown(2)
                return
            return self.answer(202 if first else 200, {"runId": run_id, "status": "pending"})
        self.answer(404, {"error": "no such thing"})

    def do_DELETE(self):
        if self.path == "/api/v1/sessions" and self.who():
            with lock:
                tokens.pop(self.headers["Authorization"][7:], None)
            return self.answer(204)
        self.answer(401, {"error": "log in first"})

    def do_GET(self):
        if self.path.startswith("/api/v1/boards/"):
            if hold_boards:
                while not os.path.exists(hold_boards):
                    time.sleep(0.01)
            who = "Player" if "rate=1.00&" in self.path else "Rated"
            entries = [{"rank": i + 1, "name": who + "%02d" % (i + 1), "score": 1000 - 10 * i, "accuracy": 90.0,
                        "playedAt": "2027-01-01T00:00:00Z"} for i in range(10)]
            body = {"entries": entries}
            if "around=Mira_01" in self.path:
                body["player"] = {"rank": 13, "name": "Mira_01", "score": 870, "accuracy": 80.0}
            return self.answer(200, body)
        if self.path == "/counts":
            with lock:
                return self.answer(200, {"submissions": len(submissions), "runs": len(runs)})
        if self.path.startswith("/api/v1/runs/"):
            if not self.who():
                return self.answer(401, {"error": "log in first"})
            with lock:
                verdict = verdicts.get(self.path.rsplit("/", 1)[1])
            return self.answer(200, verdict) if verdict else self.answer(404, {"error": "no such run"})
        self.answer(404, {"error": "no such thing"})


port = int(sys.argv[sys.argv.index("--port") + 1]) if "--port" in sys.argv else 0
http.server.ThreadingHTTPServer.allow_reuse_address = True
server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
server.serve_forever()
