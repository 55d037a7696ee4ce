"""The files of the page's folder as a request may reach them: a path decoded strictly, then
opened one folder at a time without following any link, and only a regular file answers. The
page's content security policy, read from the one place that defines it: its index.html."""

import errno
import html.parser
import os
import stat

INDEX = "index.html"
HEX_DIGITS = frozenset(b"0123456789abcdefABCDEF")


class BadPath(Exception):
    """A request path that is malformed: the request is refused (400)."""


class NotFound(Exception):
    """A path that names nothing the folder offers (404)."""


def _unescape(raw):
    """The bytes that a path's percent escapes spell; every % must start two hex digits."""
    data = raw.encode("latin-1")  # the request line's own bytes, as http.server read them
    out = bytearray()
    at = 0
    while at < len(data):
        if data[at] != ord("%"):
            out.append(data[at])
            at += 1
            continue
        digits = data[at + 1:at + 3]
        if len(digits) != 2 or not all(d in HEX_DIGITS for d in digits):
            raise BadPath("bad escape in path")
        out.append(int(digits, 16))
        at += 3
    return bytes(out)


def path_segments(target):
    """The names, folder by folder, that a request target asks for ("/" is the page itself)."""
    if not target.startswith("/"):
        raise BadPath("path must start with /")
    path = target.split("?", 1)[0].split("#", 1)[0]
    if "\0" in path:
        raise BadPath("NUL byte in path")
    try:
        text = _unescape(path).decode("utf-8")
    except UnicodeDecodeError:
        raise BadPath("path is not UTF-8") from None
    if "\0" in text:
        raise BadPath("NUL byte in path")
    segments = text.split("/")[1:]
    if segments == [""]:
        return [INDEX]
    if any(s in (".", "..") for s in segments):
        raise BadPath("dot segment in path")
    # An empty name is a folder (there are no listings) or a doubled slash; a hidden file is
    # never part of the page.
    if any(s == "" or s.startswith(".") for s in segments):
        raise NotFound()
    return segments


# A name that does not lead to a regular file: missing, a link (ELOOP under O_NOFOLLOW), a
# file where a folder should be, or one we may not read.
_MISSES = (errno.ENOENT, errno.ELOOP, errno.ENOTDIR, errno.EISDIR, errno.EACCES, errno.EPERM,
           errno.ENAMETOOLONG, errno.ENXIO)


def open_file(root, segments):
    """A descriptor of the regular file that segments name inside root, and its size. Each
    step is opened relative to the one before with O_NOFOLLOW, so no link is followed (inside
    the folder or out of it) and nothing can be swapped in between a check and the open."""
    flags = os.O_RDONLY | os.O_NOFOLLOW | os.O_CLOEXEC
    try:
        folder = os.open(root, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    except OSError:
        raise NotFound() from None
    try:
        for name in segments[:-1]:
            inner = os.open(name, flags | os.O_DIRECTORY, dir_fd=folder)
            os.close(folder)
            folder = inner
        # O_NONBLOCK: opening a named pipe must not wait for a writer.
        found = os.open(segments[-1], flags | os.O_NONBLOCK, dir_fd=folder)
    except OSError as error:
        if error.errno in _MISSES:
            raise NotFound() from None
        raise
    finally:
        os.close(folder)
    info = os.fstat(found)
    if not stat.S_ISREG(info.st_mode):
        os.close(found)
        raise NotFound()
    return found, info.st_size


class NoPolicy(Exception):
    """The page defines no content security policy that a header can carry."""


class _PolicyReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.policies = []

    def handle_starttag(self, tag, attrs):
        fields = {name.lower(): value or "" for name, value in attrs}
        if tag == "meta" and fields.get("http-equiv", "").lower() == "content-security-policy":
            self.policies.append(fields.get("content", ""))


def read_policy(root):
    """The policy of the page's <meta http-equiv="Content-Security-Policy">, to be sent as a
    header as well, so that the two are always the same."""
    try:
        found, _ = open_file(root, [INDEX])
    except NotFound:
        raise NoPolicy(f"no {INDEX}") from None
    with os.fdopen(found, "rb") as page:
        text = page.read().decode("utf-8", errors="replace")
    reader = _PolicyReader()
    reader.feed(text)
    reader.close()
    if len(reader.policies) != 1:
        raise NoPolicy(f"{INDEX} has {len(reader.policies)} Content-Security-Policy metas, not 1")
    policy = reader.policies[0]
    # A header value: printable ASCII on one line, nothing that could end the header early.
    if not policy.strip() or not all(" " <= c <= "~" for c in policy):
        raise NoPolicy(f"{INDEX}'s Content-Security-Policy is empty or not one line of ASCII")
    return policy
