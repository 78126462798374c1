#pragma once

#include "apoyo/esperar.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <QString>
#include <QWidget>

// Lo que una prueba de pantalla lee de lo que flota sobre la ventana: el aviso abierto y el
// primer diálogo visible de un tipo.
namespace nuvra::pruebas {

inline QString textoDelAviso(const char* parte) {
    auto* b = AppBanner::actual();
    auto* t = b ? b->findChild<TextoLineas*>(QString::fromLatin1(parte)) : nullptr;
    return t ? t->texto() : QString();
}
inline QString tituloDelAviso() { return textoDelAviso("tituloBanner"); }
inline QString mensajeDelAviso() { return textoDelAviso("mensajeBanner"); }

template <class T> T* primeroVisible() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
        for (T* t : w->findChildren<T*>())
            if (t->isVisible()) return t;
    }
    return nullptr;
}

// El hijo con ese nombre que se ve. Una parte que se vuelve a dibujar deja el de antes entre
// los hijos, oculto, hasta que se borra; el nuevo aparece una vuelta del ciclo después.
template <class T> T* hijoVisible(QWidget* raiz, const char* nombre) {
    for (T* w : raiz->findChildren<T*>(QString::fromLatin1(nombre)))
        if (w->isVisible()) return w;
    return nullptr;
}

// Los temporizadores de alAparecer que siguen buscando. Una búsqueda que no halló nada no
// pasa a la prueba siguiente: reiniciarEntorno() las suelta todas (su `f` suele tomar
// variables de la prueba que ya terminó).
inline QList<QPointer<QTimer>>& busquedasAlAparecer() {
    static QList<QPointer<QTimer>> b;
    return b;
}
inline void olvidarBusquedasAlAparecer() {
    for (const QPointer<QTimer>& t : std::as_const(busquedasAlAparecer()))
        delete t.data();
    busquedasAlAparecer().clear();
}

// Cuando se vea el primer T (un diálogo que una corrutina está por abrir), le hace `f` una
// vez. Pasado el límite (por lentitudPruebas()) deja de buscar.
template <class T> void alAparecer(std::function<void(T*)> f, int limiteMs = kPlazoHastaQueMs) {
    auto* t = new QTimer;
    busquedasAlAparecer().append(t);
    t->setInterval(5);
    auto inicio = std::make_shared<QElapsedTimer>();
    inicio->start();
    const qint64 limite = qint64(limiteMs) * lentitudPruebas();
    QObject::connect(t, &QTimer::timeout, t, [t, f, inicio, limite] {
        T* w = primeroVisible<T>();
        if (!w && inicio->elapsed() < limite) return;
        t->stop();
        t->deleteLater();
        if (w) f(w);
    });
    t->start();
}

} // namespace nuvra::pruebas
