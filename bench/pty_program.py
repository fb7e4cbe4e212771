"""The real program in an 80 x 25 pseudo-terminal, for the metrics scripts of bench/."""
import os, pty, select, struct, fcntl, termios


def program_env(root, base=None):
    """The environment of a run on the suite copied to root (no trailing separator): base
    (by default this process's environment) with the session's variables."""
    return dict(os.environ if base is None else base, KYBROOT=root + "/",
                KYBTMP=root + "/TMP/", KYBEXE=root + "/", TERM="xterm-256color",
                ESCDELAY="25", LANG="C.UTF-8")


def spawn(argv, env):
    """Starts argv in a new 80 x 25 terminal; returns its pid and the terminal's master side.

    posix_spawn (a vfork-like start) so that the copy of this interpreter made by a fork adds
    nothing to the child's CPU time."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    name = os.ttyname(slave)
    os.close(slave)
    actions = [(os.POSIX_SPAWN_OPEN, 0, name, os.O_RDWR, 0),
               (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2),
               (os.POSIX_SPAWN_CLOSE, master)]
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions, setsid=True)
    return pid, master


def read_until_quiet(fd, quiet):
    """Everything the program writes until it has been quiet for quiet seconds."""
    data = b""
    while True:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            return data
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return data
        if not chunk:
            return data
        data += chunk


def finish(pid, fd, poll=0.05):
    """Reads until the program ends; its wait status and resource usage."""
    while True:
        ready, _, _ = select.select([fd], [], [], poll)
        if ready:
            try:
                if not os.read(fd, 65536):
                    break
            except OSError:
                break
        done, status, usage = os.wait4(pid, os.WNOHANG)
        if done:
            return status, usage
    _, status, usage = os.wait4(pid, 0)
    return status, usage
