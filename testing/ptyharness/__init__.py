"""What every end-to-end test and the terminal benchmark share: a program in a
pseudo-terminal read back through pyte (terminal), waits for conditions
(waiting), the environment a program under test starts with (environment),
the files of a test's folder (folder_files) and a job-control runner
(foreground.py, run as a program).

CTest puts this folder's parent on PYTHONPATH; by hand:

    PYTHONPATH=testing python3 app/e2e/topage_e2e_test.py build/bin
"""
import os

# The path of foreground.py, which a test runs with its own interpreter.
FOREGROUND = os.path.join(os.path.dirname(os.path.abspath(__file__)), "foreground.py")
