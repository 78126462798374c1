#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariantMap>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QListView;
class QScrollArea;
class QTabBar;
class QWidget;

// Lo que comparten "Lo que guardo" y "Lo que debo": la barra con volver, PDF, refrescar y la
// acción principal; el cuerpo con las pestañas "Saldos" e "Historial" (esta nace al abrirse);
// la búsqueda, el aviso de lista vacía y la lista de tarjetas pintadas.
namespace nuvra {

class Controlador;
class TextoEditable;

struct OpcionesPantallaSaldos {
    QString tituloBarra;
    QString titulo;
    QString introduccion;
    // Sufijo de los nombres de objeto ("Ahorros" → "pestanasAhorros").
    QString nombre;
    std::function<void()> regresar;
    std::function<void()> pdf;
    std::function<void()> refrescar;
    // Vacía: sin acción principal (un usuario sin permiso de cambios).
    QString textoPrincipal;
    QString nombrePrincipal;
    std::function<void()> principal;
    QWidget* saldos = nullptr;
    std::function<QWidget*()> crearHistorial;
};

// Arma la pantalla dentro de `pantalla` (que debe no tener distribución) y da las pestañas.
QTabBar* armarPantallaSaldos(QWidget* pantalla, OpcionesPantallaSaldos opciones);

// El campo de búsqueda con la lupa, enlazado a `texto`, dentro de una franja con márgenes.
QWidget* franjaBusquedaSaldos(const QString& nombre, const QString& pista, TextoEditable& texto,
                              QLineEdit** campo = nullptr);
// Un texto centrado en un área que, con la rueda arriba del todo, corre `recargar`.
QScrollArea* areaVaciaSaldos(const QString& nombre, std::function<void()> recargar, QLabel** etiqueta);
// Abre la cinta de esa ruta, espera a que se cierre y corre `recargar` (los saldos cambiados
// en la cinta se ven al volver). Va ligada a `dueno`: cerrado mientras la cinta sigue abierta,
// ya no recarga.
QCoro::Task<> abrirCintaYRecargar(Controlador& dueno, QString ruta, QVariantMap argumentos,
                                  std::function<QCoro::Task<>()> recargar);

} // namespace nuvra
