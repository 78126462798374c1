#pragma once

#include "core/ui/dialogo_kit.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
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

// Las ventanas y las capas de diálogo (que viven dentro de la ventana principal).
inline QList<QWidget*> ventanasYCapasPrueba() {
    QList<QWidget*> r;
    for (QWidget* w : QApplication::allWidgets())
        if (w->isWindow() || qobject_cast<nuvra::DialogoKit*>(w)) r << w;
    return r;
}

// La de más arriba si es del tipo; si no, cualquiera visible del tipo.
template <class T> T* visibleDeTipo() {
    if (auto* t = qobject_cast<T*>(nuvra::DialogoKit::tope())) return t;
    for (auto* w : ventanasYCapasPrueba()) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    }
    return nullptr;
}

template <class T> int cuantosVisiblesDeTipo() {
    int n = 0;
    for (auto* w : ventanasYCapasPrueba()) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) ++n;
    }
    return n;
}

// Borra los diálogos que una prueba dejó abiertos (ventanas o capas).
inline void borrarDialogosPrueba() {
    QList<QPointer<QDialog>> dialogos;
    for (QWidget* w : ventanasYCapasPrueba())
        if (auto* d = qobject_cast<QDialog*>(w)) dialogos << d;
    for (const auto& d : dialogos)
        delete d.data();
}
