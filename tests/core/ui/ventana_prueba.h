#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <memory>

// La ventana principal de las pruebas del kit: avisos, insignias y diálogos se abren sobre
// ella.
inline std::unique_ptr<QMainWindow> abrirVentanaPrueba(int ancho = 900, int alto = 640) {
    auto v = std::make_unique<QMainWindow>();
    v->setCentralWidget(new QWidget);
    v->resize(ancho, alto);
    v->show();
    if (!QTest::qWaitForWindowExposed(v.get())) qWarning("La ventana de prueba no se mostró");
    v->activateWindow();
    return v;
}

template <class T> T* visibleDeTipo() {
    for (auto* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    }
    return nullptr;
}

template <class T> int cuantosVisiblesDeTipo() {
    int n = 0;
    for (auto* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) ++n;
    }
    return n;
}
