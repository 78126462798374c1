#include "modulos/whatsapp/lib/screens/mensajes_whatsapp.h"

#include "core/theme/app_theme.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

QCoro::Task<> mensajeWhatsapp(QWidget* context, QString titulo, QString mensaje, QString nombre) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return;
    auto* d = new DialogoTarjeta(ventana, 380);
    d->setObjectName(nombre);
    for (const auto& [texto, rol, clave] :
         {std::tuple{titulo, RolTexto::titularPequeno, QStringLiteral("titulo")},
          std::tuple{mensaje, RolTexto::cuerpoMediano, QStringLiteral("mensaje")}}) {
        auto* l = new QLabel(texto);
        l->setObjectName(clave);
        l->setProperty("estiloTexto", nombreRolTexto(rol));
        l->setWordWrap(true);
        l->setTextFormat(Qt::PlainText);
        d->columna()->addWidget(l);
    }
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"));
    aceptar->setObjectName(QStringLiteral("aceptar"));
    aceptar->setProperty("tipo", QStringLiteral("texto"));
    aceptar->setAutoDefault(false);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(aceptar);
    d->columna()->addLayout(pie);
    QPointer<DialogoTarjeta> dp = d;
    QObject::connect(aceptar, &QPushButton::clicked, d, [dp] {
        if (dp) dp->cerrarCon({});
    });
    co_await DialogoKit::abrirYEsperar(d);
}

} // namespace

QCoro::Task<> mostrarMensajeInfoWhatsapp(QWidget* context, QString mensaje) {
    auto tarea = mensajeWhatsapp(context, QStringLiteral("Información"), std::move(mensaje),
                                 QStringLiteral("mensajeInfoWhatsapp"));
    co_await std::move(tarea);
}

QCoro::Task<> mostrarMensajeErrorWhatsapp(QWidget* context, QString mensaje) {
    auto tarea = mensajeWhatsapp(context, QStringLiteral("Error"), std::move(mensaje),
                                 QStringLiteral("mensajeErrorWhatsapp"));
    co_await std::move(tarea);
}

} // namespace nuvra
