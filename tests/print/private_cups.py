#!/usr/bin/env python3
"""A print server of the tests' own: CUPS with one PDF queue, in a folder of
its own (configuration, socket, spool, logs, the PDFs), never the machine's
cupsd or its settings; stopped at the end.

    private_cups.py run [--folder DIR] -- COMMAND...

starts the server, runs COMMAND with
    CUPS_SERVER      the server's socket (libcups, Qt and Wine find it there)
    DIZ_PRINTER      the queue's name, also the server's default printer
    DIZ_CUPS_SPOOL   the spool, where each job's document stays as d<job>-001
                     (PreserveJobFiles Yes): what the program sent
    DIZ_CUPS_PDF     where cups-pdf writes the PDF it makes of each job
stops the server and exits with COMMAND's code; 77 (skipped) without cupsd,
the cups-pdf backend or ghostscript, or when not run as root (cupsd runs
cups-pdf, a backend of root's alone, only as root). The server ends with this
script however it ends. For a shell script that needs the server for longer:

    eval "$(private_cups.py start DIR)"    # the four variables exported; 77 as above
    ...
    private_cups.py stop DIR

The server runs in a mount namespace of its own (unshare), where /etc/cups is
DIR's configuration: cups-pdf reads its settings from there and nowhere else.

From Python:

    with PrivateCups(folder) as cups:
        os.environ.update(cups.environment())
        ... print ...
        cups.documents()      # the spooled documents, oldest first
        cups.wait_for_pdfs(1) # cups-pdf's PDFs, once that many are there
"""

import ctypes
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
QUEUE = "DizPdf"
CUPSD = "/usr/sbin/cupsd"
LPADMIN = "/usr/sbin/lpadmin"
BACKEND = "/usr/lib/cups/backend/cups-pdf"
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
UNSHARE = "/usr/bin/unshare"


def missing():
    """What this machine lacks for the server, or None."""
    if os.geteuid() != 0:
        return "root (cupsd runs the cups-pdf backend as root only)"
    for path in (CUPSD, LPADMIN, BACKEND, PPD, UNSHARE):
        if not os.path.exists(path):
            return path
    if shutil.which("gs") is None:
        return "gs (ghostscript)"
    return None


def _end_with_parent():
    """In the child before it runs cupsd: SIGTERM when this process ends,
    however it ends (PR_SET_PDEATHSIG)."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)


def wait_for(what, probe, seconds=60.0):
    """probe() until it gives something true; fails after seconds."""
    end = time.monotonic() + seconds
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > end:
            raise TimeoutError("timed out waiting for " + what)
        time.sleep(0.1)


class PrivateCups:
    """cupsd on a socket in folder, with the queue QUEUE printing through
    cups-pdf into folder/pdf."""

    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        self.socket = os.path.join(self.folder, "cups.sock")
        self.spool = os.path.join(self.folder, "spool")
        self.pdf = os.path.join(self.folder, "pdf")
        self.conf = os.path.join(self.folder, "conf")
        self.logs = os.path.join(self.folder, "log")
        self.process = None

    def environment(self):
        return {"CUPS_SERVER": self.socket, "DIZ_PRINTER": QUEUE, "DIZ_CUPS_SPOOL": self.spool,
                "DIZ_CUPS_PDF": self.pdf}

    def _write_configuration(self):
        for folder in (self.conf, self.spool, self.pdf, self.logs,
                       os.path.join(self.folder, "cache"), os.path.join(self.folder, "state"),
                       os.path.join(self.spool, "tmp")):
            os.makedirs(folder, exist_ok=True)
        # The filters and the backend run as lp: they reach through these.
        for folder in (self.folder, self.pdf, self.logs):
            os.chmod(folder, 0o777 if folder == self.pdf else 0o755)
        with open(os.path.join(self.conf, "cups-files.conf"), "w") as f:
            f.write("\n".join([
                "ServerRoot " + self.conf,
                "RequestRoot " + self.spool,
                "TempDir " + os.path.join(self.spool, "tmp"),
                "CacheDir " + os.path.join(self.folder, "cache"),
                "StateDir " + os.path.join(self.folder, "state"),
                "ErrorLog " + os.path.join(self.logs, "error_log"),
                "AccessLog " + os.path.join(self.logs, "access_log"),
                "PageLog " + os.path.join(self.logs, "page_log"),
                "Printcap " + os.path.join(self.folder, "printcap"),
                "ServerKeychain " + os.path.join(self.folder, "ssl"),
                "FileDevice No",
                "SystemGroup root",
                ""]))
        with open(os.path.join(self.conf, "cupsd.conf"), "w") as f:
            f.write("\n".join([
                "LogLevel info",
                "MaxLogSize 0",
                "Listen " + self.socket,
                "Browsing No",
                "BrowseLocalProtocols none",
                "WebInterface No",
                "DefaultAuthType None",
                "PreserveJobFiles Yes",
                "PreserveJobHistory Yes",
                "<Location />",
                "  Order allow,deny",
                "  Allow all",
                "</Location>",
                "<Policy default>",
                "  <Limit All>",
                "    Order deny,allow",
                "  </Limit>",
                "</Policy>",
                ""]))
        with open(os.path.join(self.conf, "cups-pdf.conf"), "w") as f:
            f.write("\n".join([
                "Out " + self.pdf,
                "AnonDirName " + self.pdf,
                "Spool " + os.path.join(self.folder, "cups-pdf-spool"),
                "Log " + self.logs,
                "UserUMask 0000",
                "LogType 3",
                ""]))

    def start(self, outlive=False):
        """Starts the server; it ends with this process unless outlive."""
        self._write_configuration()
        env = dict(os.environ)
        env.pop("CUPS_SERVER", None)
        # cups-pdf reads its settings from /etc/cups alone: the server runs in
        # a mount namespace of its own in which that name is this folder's
        # configuration, so the machine's settings are neither read nor changed
        # (`unshare` without --fork runs cupsd as the process started here).
        cupsd = [CUPSD, "-f", "-c", os.path.join(self.conf, "cupsd.conf"),
                 "-s", os.path.join(self.conf, "cups-files.conf")]
        with open(os.path.join(self.logs, "cupsd.out"), "wb") as out:
            self.process = subprocess.Popen(
                [UNSHARE, "--mount", "--propagation", "private", "sh", "-c",
                 'mount --bind "$0" /etc/cups && exec "$@"', self.conf] + cupsd,
                stdout=out, stderr=subprocess.STDOUT, env=env, start_new_session=True,
                preexec_fn=None if outlive else _end_with_parent)
        with open(os.path.join(self.folder, "cupsd.pid"), "w") as f:
            f.write(str(self.process.pid))
        try:
            wait_for("cupsd's socket", lambda: self.process.poll() is not None or
                     os.path.exists(self.socket), 30)
            if self.process.poll() is not None:
                raise RuntimeError("cupsd ended at start:\n" + self.log())
            # The queue, the server's default; lpadmin's notes into the logs.
            with open(os.path.join(self.logs, "lpadmin.out"), "wb") as notes:
                for words in (["-p", QUEUE, "-E", "-v", "cups-pdf:/", "-P", PPD], ["-d", QUEUE]):
                    subprocess.run([LPADMIN, "-h", self.socket] + words, check=True, env=env,
                                   stdout=notes, stderr=subprocess.STDOUT)
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def log(self):
        text = ""
        for name in ("cupsd.out", "error_log"):
            path = os.path.join(self.logs, name)
            if os.path.exists(path):
                with open(path, errors="replace") as f:
                    text += f.read()
        return text

    def documents(self):
        """The spooled documents of the jobs, oldest first."""
        return sorted(glob.glob(os.path.join(self.spool, "d*-001")))

    def pdfs(self):
        return sorted(glob.glob(os.path.join(self.pdf, "**", "*.pdf"), recursive=True))

    def wait_for_pdfs(self, count, seconds=60.0):
        return wait_for("%d PDF(s) from cups-pdf" % count,
                        lambda: len(self.pdfs()) >= count and self.pdfs(), seconds)


def _ended(pid):
    """Whether process pid has ended (gone, or a zombie nobody reaped yet)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def stop_folder(folder):
    """Stops the server that `start` left running in folder."""
    pid_file = os.path.join(folder, "cupsd.pid")
    if not os.path.exists(pid_file):
        return
    with open(pid_file) as f:
        pid = int(f.read())
    try:
        os.kill(pid, signal.SIGTERM)
        wait_for("cupsd's end", lambda: _ended(pid), 30)
    except ProcessLookupError:
        pass
    os.remove(pid_file)


def main(argv):
    usage = ("usage: private_cups.py run [--folder DIR] -- COMMAND... | start DIR | stop DIR")
    if len(argv) < 2:
        sys.exit(usage)
    if argv[1] == "stop" and len(argv) == 3:
        stop_folder(argv[2])
        return 0
    lacking = missing()
    if lacking:
        print("private_cups: skipped, %s is missing" % lacking, file=sys.stderr)
        return SKIP
    if argv[1] == "start" and len(argv) == 3:
        cups = PrivateCups(argv[2]).start(outlive=True)
        cups.process = None  # left running until `stop`
        for name, value in cups.environment().items():
            print("export %s='%s'" % (name, value))
        return 0
    if argv[1] != "run":
        sys.exit(usage)
    rest = argv[2:]
    folder = None
    if rest[:1] == ["--folder"]:
        folder, rest = rest[1], rest[2:]
    if rest[:1] == ["--"]:
        rest = rest[1:]
    if not rest:
        sys.exit(usage)
    own = folder is None
    folder = folder or tempfile.mkdtemp(prefix="diz-cups-")
    # A run ended from outside (ctest's time-out, Ctrl+C) stops the server too.
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda number, frame: sys.exit(128 + number))
    try:
        with PrivateCups(folder) as cups:
            env = dict(os.environ)
            env.update(cups.environment())
            code = subprocess.call(rest, env=env)
            if code != 0 and code != SKIP:
                print("private_cups: the server's log:\n" + cups.log(), file=sys.stderr)
            return code
    finally:
        if own:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
