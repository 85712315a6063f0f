"""Files in the folder of one end-to-end test."""
import os


class FolderFiles:
    """put and read for a test case whose fresh folder is self.dir."""

    def put(self, name, data):
        """Writes the bytes data as the file name in the test's folder."""
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def read(self, name):
        """Returns the bytes of the file name in the test's folder."""
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()
