import QtQuick 2.15
import QtQuick.Controls 2.15

ApplicationWindow {
    width: 940
    height: 580
    visible: true
    title: "Minimal"

    Text {
        anchors.centerIn: parent
        text: "Minimal window"
    }
}
