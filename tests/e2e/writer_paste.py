# Pastes the clipboard into a new LibreOffice Writer document as RTF (Edit ▸ Paste Special ▸ Rich
# text formatting), through UNO, and prints each piece of text as "#rrggbb FONT|TEXT".
# Usage: writer_paste.py WORK_DIR; Writer runs on $DISPLAY with a profile under WORK_DIR.
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue

# LibreOffice's own number for RTF among the clipboard's formats.
RTF_FORMAT = 10


def prop(name, value):
    return PropertyValue(name, 0, value, 0)


def connect(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(600):
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception:
            time.sleep(0.1)
    sys.exit("Writer did not answer")


def main():
    work = sys.argv[1]
    pipe = "snipmark_writer_%d" % os.getpid()
    writer = subprocess.Popen(
        ["soffice", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
         "-env:UserInstallation=file://%s/writer-profile" % work, "--accept=pipe,name=%s;urp;" % pipe],
        env=dict(os.environ, SAL_USE_VCLPLUGIN="gen"), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        context = connect(pipe)
        manager = context.ServiceManager
        desktop = manager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        document = desktop.loadComponentFromURL("private:factory/swriter", "_blank", 0, ())
        frame = document.getCurrentController().getFrame()
        dispatcher = manager.createInstanceWithContext("com.sun.star.frame.DispatchHelper", context)
        dispatcher.executeDispatch(frame, ".uno:ClipboardFormatItems", "", 0, (prop("SelectedFormat", RTF_FORMAT),))
        for paragraph in document.getText().createEnumeration():
            for portion in paragraph.createEnumeration():
                if portion.getString():
                    print("#%06x %s|%s" % (portion.CharColor & 0xffffff, portion.CharFontName, portion.getString()))
        document.close(False)
        desktop.terminate()
    finally:
        try:
            writer.wait(timeout=20)
        except subprocess.TimeoutExpired:
            writer.kill()
            writer.wait()


main()
