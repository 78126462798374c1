/*
 * Builds a month calendar inside a card dialog and suspends the caller's coroutine until that
 * dialog closes. Accepting, activating a day and cancelling all end in cerrarCon, whose std::any
 * carries either a QDate or nothing; abrirYEsperar hands it back and it becomes the optional
 * result. The second entry point only finds a window and delegates to the first.
 */
#include "core/ui/dialogo_calendario.h"

#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/capa_dialogo.h"
#include "marco/navegacion/navegador.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

QCoro::Task<std::optional<QDate>> pedirDiaCalendario(QWidget* contexto, QDate minimo, QDate maximo,
                                                     QDate inicial, QString nombre, QString ayuda) {
    QWidget* ventana = ventanaDeCapa(contexto);
    // With no window nothing is shown, and the caller gets the same empty result as a cancel.
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 360);
    d->setObjectName(nombre);
    QPointer<DialogoTarjeta> dp = d;
    if (!ayuda.isEmpty()) {
        auto* titulo = new QLabel(ayuda);
        titulo->setObjectName(QStringLiteral("ayudaCalendario"));
        titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
        titulo->setWordWrap(true);
        d->columna()->addWidget(titulo);
    }
    auto* calendario = new QCalendarWidget;
    calendario->setObjectName(QStringLiteral("calendarioReporte"));
    calendario->setLocale(QLocale(QStringLiteral("es_MX")));
    // The range goes first because QCalendarWidget clamps the selection to it: with 1 to 31 March,
    // an initial 5 April selects 31 March.
    calendario->setDateRange(minimo, maximo);
    calendario->setSelectedDate(inicial);
    d->columna()->addWidget(calendario);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"));
    aceptar->setObjectName(QStringLiteral("btnAceptar"));
    pie->addWidget(cancelar);
    pie->addWidget(aceptar);
    d->columna()->addLayout(pie);
    QObject::connect(cancelar, &QPushButton::clicked, d, [dp] {
        if (dp) dp->cerrarCon({});
    });
    QObject::connect(aceptar, &QPushButton::clicked, d, [dp, calendario] {
        if (dp) dp->cerrarCon(calendario->selectedDate());
    });
    // Double-clicking a day or pressing Enter on it accepts at once, without the button.
    QObject::connect(calendario, &QCalendarWidget::activated, d, [dp](QDate dia) {
        if (dp) dp->cerrarCon(dia);
    });
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast yields null for an empty value instead of throwing.
    if (const auto* dia = std::any_cast<QDate>(&r)) co_return *dia;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QDate>> pedirDiaCalendarioEnVentanaActiva(QDate minimo, QDate maximo, QDate inicial,
                                                                    QString nombre, QString ayuda) {
    QWidget* ventana = QApplication::activeWindow();
    // If this also gives null, the call below returns empty.
    if (!ventana && Navegador::actual()) ventana = Navegador::actual()->pantallaActual();
    auto pedido = pedirDiaCalendario(ventana, minimo, maximo, inicial, std::move(nombre), std::move(ayuda));
    co_return co_await std::move(pedido);
}

} // namespace nuvra
