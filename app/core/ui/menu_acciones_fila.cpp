/*
 * Builds a popup menu from text and key pairs and hands the chosen key to a callback; the call
 * returns before the user has chosen.
 */
#include "core/ui/menu_acciones_fila.h"

#include <QAction>
#include <QMenu>

namespace nuvra {

void abrirMenuAccionesFila(QWidget* padre, const QString& nombre, std::initializer_list<AccionMenuFila> acciones,
                           QObject* contexto, std::function<void(const QString&)> alElegir,
                           const QPoint& dondeGlobal) {
    auto* menu = new QMenu(padre);
    menu->setObjectName(nombre);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const AccionMenuFila& accion : acciones) {
        QAction* a = menu->addAction(QString::fromUtf8(accion.texto));
        a->setObjectName(QString::fromLatin1(accion.clave));
        a->setData(QString::fromLatin1(accion.clave));
    }
    // With `contexto` as receiver, Qt drops the connection when it is destroyed, so `alElegir`
    // cannot run after that.
    QObject::connect(menu, &QMenu::triggered, contexto,
                     [alElegir = std::move(alElegir)](QAction* a) { alElegir(a->data().toString()); });
    menu->popup(dondeGlobal);
}

} // namespace nuvra
