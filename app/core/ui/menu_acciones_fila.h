#pragma once

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>

namespace nuvra {

// Una acción del menú de un renglón: su texto visible y su clave fija (nombre de objeto y
// dato de la acción).
struct AccionMenuFila {
    const char* texto;
    const char* clave;
};

// Abre en `dondeGlobal` el menú `nombre` de un renglón, hijo de `padre`, que se borra al
// cerrarse; la clave de la acción elegida llega a `alElegir` mientras viva `contexto`.
inline void abrirMenuAccionesFila(QWidget* padre, const QString& nombre,
                                  std::initializer_list<AccionMenuFila> acciones, QObject* contexto,
                                  std::function<void(const QString&)> alElegir, const QPoint& dondeGlobal) {
    auto* menu = new QMenu(padre);
    menu->setObjectName(nombre);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const AccionMenuFila& accion : acciones) {
        QAction* a = menu->addAction(QString::fromUtf8(accion.texto));
        a->setObjectName(QString::fromLatin1(accion.clave));
        a->setData(QString::fromLatin1(accion.clave));
    }
    QObject::connect(menu, &QMenu::triggered, contexto,
                     [alElegir = std::move(alElegir)](QAction* a) { alElegir(a->data().toString()); });
    menu->popup(dondeGlobal);
}

} // namespace nuvra
