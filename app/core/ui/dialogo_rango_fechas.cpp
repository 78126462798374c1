/*
 * Asks for a start and an end date in a card dialog and hands them back through a coroutine. Both
 * fields begin with the range from the first allowed day to today, and the end's minimum then
 * follows the start. The buttons only close the dialog with a std::any; the coroutine resumes
 * after that and turns it into a pair or nullopt.
 */
#include "core/ui/dialogo_rango_fechas.h"

#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "marco/reloj.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

namespace {

QLabel* etiquetaRango(const QString& texto, const char* rol) {
    auto* l = new QLabel(texto);
    l->setProperty("estiloTexto", QString::fromLatin1(rol));
    return l;
}

QPushButton* botonRango(const QString& texto, const QString& nombre, const QString& tipo) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", tipo);
    // Without this Qt would treat whichever of these buttons has the focus as the dialog's default
    // one.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

QCoro::Task<std::optional<std::pair<QDate, QDate>>>
pedirRangoFechas(QWidget* contexto, QDate desde, QDate hasta, OpcionesRangoFechas opciones) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    const QDate hoy = ahora().toLocalTime().date();
    // With no valid `primero` the range shrinks to today alone.
    const QDate primero = opciones.primero.isValid() ? opciones.primero : hoy;
    auto* d = new DialogoTarjeta(ventana, 380);
    d->setObjectName(QStringLiteral("dialogoRangoFechas"));
    QPointer<DialogoTarjeta> dp = d;
    d->columna()->addWidget(etiquetaRango(opciones.titulo, "titularPequeno"));
    auto fecha = [&](const QString& nombre, const QString& etiqueta, QDate valor) {
        auto* fila = new QHBoxLayout;
        fila->addWidget(etiquetaRango(etiqueta, "cuerpoMediano"), 1);
        auto* e = new QDateEdit;
        e->setObjectName(nombre);
        e->setCalendarPopup(true);
        e->setDisplayFormat(opciones.formato);
        e->setDateRange(primero, hoy);
        e->setDate(valor.isValid() ? valor : hoy);
        fila->addWidget(e);
        d->columna()->addLayout(fila);
        return e;
    };
    auto* inicio = fecha(QStringLiteral("fechaDesde"), QStringLiteral("Desde"), desde);
    auto* fin = fecha(QStringLiteral("fechaHasta"), QStringLiteral("Hasta"), hasta);
    // El fin nunca queda antes del inicio.
    fin->setMinimumDate(inicio->date());
    // Raising the minimum also drags the date: with the end on the 5th, moving the start to the
    // 10th moves the end to the 10th. The start cannot pass today, so this minimum stays within
    // the end's maximum.
    QObject::connect(inicio, &QDateEdit::dateChanged, fin,
                     [fin](QDate nueva) { fin->setMinimumDate(nueva); });
    auto* cancelar =
        botonRango(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), QStringLiteral("texto"));
    QObject::connect(cancelar, &QPushButton::clicked, d, [dp] {
        if (dp) dp->cerrarCon({});
    });
    auto* aceptar =
        botonRango(QStringLiteral("Aceptar"), QStringLiteral("btnAceptar"), QStringLiteral("lleno"));
    QObject::connect(aceptar, &QPushButton::clicked, d, [dp, inicio, fin] {
        // The any_cast below matches only this exact type, a pair of two QDate.
        if (dp) dp->cerrarCon(std::make_pair(inicio->date(), fin->date()));
    });
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(cancelar);
    pie->addWidget(aceptar);
    d->columna()->addLayout(pie);
    // The dialog deletes itself once closed, so `d`, `inicio` and `fin` must not be used past this
    // point; the answer is read from `r`.
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const auto* par = std::any_cast<std::pair<QDate, QDate>>(&r)) co_return *par;
    co_return std::nullopt;
}


} // namespace nuvra
