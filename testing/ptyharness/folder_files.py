"""Files in the folder of one end-to-end test."""
import os


class FolderFiles:
    """put, read and held_open for a test case whose fresh folder is self.dir."""

    def put(self, name, data):
        """Writes the bytes data as the file name in the test's folder."""
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def read(self, name):
        """Returns the bytes of the file name in the test's folder."""
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def held_open(self, pid, source):
        """Returns what the process pid holds open in the test's folder besides
        the file source: the page being written (unnamed until whole, where
        the file system allows)."""
        folder = os.path.join("/proc", str(pid), "fd")
        held = []
        for fd in os.listdir(folder):
            try:
                target = os.readlink(os.path.join(folder, fd))
            except OSError:
                continue
            if target.startswith(self.dir + "/") and target != os.path.join(self.dir, source):
                held.append(target)
        return held
