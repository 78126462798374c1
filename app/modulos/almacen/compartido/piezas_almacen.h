#pragma once

#include "core/ui/avisar_fallo.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>

class QFrame;
class QObject;
class QLabel;
class QAbstractItemModel;
class QAbstractItemDelegate;
class QLayout;
class QListView;
class QPushButton;
class QToolButton;
class QWidget;

namespace nuvra {

// Piezas comunes de las pantallas del almacén.
namespace piezas_almacen {

// Un QLabel con el rol de texto de la hoja de estilo ("tituloMediano", "cuerpoPequeno"…).
QLabel* etiqueta(const QString& texto, const QString& nombre, const char* rol = "cuerpoMediano",
                 bool ajustar = true);
// Botón del kit: `tipo` "lleno", "contorno" o "texto"; sin icono si `icono` va vacío.
QPushButton* boton(const QString& texto, const QString& nombre, const QString& tipo,
                   const QString& icono = {});
// Lo mismo sobre un botón ya hecho (uno del kit que corta su texto, por ejemplo); lo devuelve.
QPushButton* prepararBoton(QPushButton* b, const QString& nombre, const QString& tipo,
                           const QString& icono = {});
QFrame* tarjeta(const QString& nombre);
// La tarjeta del artículo elegido de las pantallas de una sola pieza: título y segundo
// renglón, con una lupa al final; entera es un botón.
QPushButton* tarjetaArticulo(const QString& nombre);
void ponerTextosTarjetaArticulo(QPushButton* tarjeta, const QString& titulo, const QString& detalle);
void vaciar(QLayout* layout);
// La lista de tarjetas pintadas por su delegado: sin marco ni fondo, desplazamiento suave y
// sin barra horizontal; el delegado pasa a ser de la lista.
QListView* listaTarjetas(const QString& nombre, QAbstractItemModel* modelo, QAbstractItemDelegate* delegado);
// La flecha de volver de las pantallas del almacén.
QToolButton* botonVolver(QObject* dueno, std::function<void()> regresar);
// El periodo de una pantalla: el selector de rango abierto en el actual, del 1 de enero de
// hace cinco años a hoy; el elegido llega a `cambiar` con las dos fechas a medianoche.
// Descartarlo no cambia nada.
void elegirPeriodo(QWidget* pantalla, const QDateTime& desde, const QDateTime& hasta,
                   std::function<QCoro::Task<>(QDateTime, QDateTime)> cambiar, const QString& origen);
// Lo mismo para un controlador con `desde`, `hasta` y `cambiarRango`.
template <class C> void elegirPeriodoDe(QWidget* pantalla, C* controlador, const QString& origen) {
    QPointer<C> c(controlador);
    if (!c) return;
    elegirPeriodo(
        pantalla, c->desde.value(), c->hasta.value(),
        [c](QDateTime desde, QDateTime hasta) -> QCoro::Task<> {
            if (!c || c->cerrado()) co_return;
            auto cambio = c->cambiarRango(std::move(desde), std::move(hasta));
            co_await std::move(cambio);
        },
        origen);
}

} // namespace piezas_almacen

// El texto de una falla para seguir a "No se pudo …: ": la frase para el usuario de una
// petición fallida, o el texto de la excepción.
QString textoFallaAlmacen(std::exception_ptr falla);
// El aviso de error de una falla del almacén: una petición fallida con su frase; cualquier
// otra con `prefijo` y su texto.
void avisarFallaAlmacen(std::exception_ptr falla, const QString& prefijo);
// El aviso de error de `prefijo` y el texto de la falla, también de una petición fallida.
ComoAvisarFallo avisoFallaAlmacen(const QString& prefijo);
// Lo mismo desde el resultado sin valor: lo que quedó guardado en el equipo se dice con su
// mensaje, no como falla.
template <class T> void avisarFallaAlmacen(const Resultado<T>& desenlace, const QString& prefijo) {
    avisarFallo(desenlace, avisoFallaAlmacen(desenlace.template falloDe<ErrorHttp>() ? QString() : prefijo));
}

} // namespace nuvra
