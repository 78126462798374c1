#include "core/contact/abrir_whatsapp.h"

#include "core/contact/enlaces_contacto.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kTitulo = QStringLiteral("WhatsApp");

bool probar(const QList<IntentoEnlace>& intentos) {
    for (const auto& i : intentos)
        if (abrirEnlaceContacto(i.url, i.modo)) return true;
    return false;
}

// Sin valor: el botón cierra sin elección.
QPushButton* boton(DialogoTarjeta* dialogo, const QString& texto, const QString& nombre, const char* tipo,
                   std::optional<AppWhatsApp> valor) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    b->setAutoDefault(false);
    QPointer<DialogoTarjeta> d = dialogo;
    QObject::connect(b, &QPushButton::clicked, b, [d, valor] {
        if (d) d->cerrarCon(valor ? std::any(*valor) : std::any());
    });
    return b;
}

} // namespace

QCoro::Task<> abrirWhatsAppConNumeroWaMe(QString numero, std::optional<QString> mensaje) {
    const QStringList candidatos = candidatosNumeroWhatsApp(numero);
    if (candidatos.isEmpty()) {
        AppSnackbar::banner(kTitulo, QStringLiteral("Número inválido"));
        co_return;
    }
    const QString m = mensaje.value_or(QString()).trimmed();
    if (!probar(intentosChatWhatsApp(numero, m)))
        AppSnackbar::banner(kTitulo, QStringLiteral("No se pudo abrir el chat. ¿Tienes WhatsApp instalado?"));
}

QCoro::Task<> abrirWhatsAppConTelefonoPais(PaisTelefonoCliente pais, QString telefono,
                                           std::optional<QString> mensaje) {
    const auto numero = TelefonoInternacional::paraWaMe(telefono, pais);
    if (!numero) {
        AppSnackbar::banner(kTitulo, QStringLiteral("El teléfono debe tener exactamente 10 dígitos."));
        co_return;
    }
    auto tarea = abrirWhatsAppConNumeroWaMe(*numero, mensaje);
    co_await std::move(tarea);
}

QCoro::Task<> abrirWhatsAppConTelefono(QString telefono) {
    auto tarea = abrirWhatsAppConTelefonoPais(PaisTelefonoCliente::mexico, telefono);
    co_await std::move(tarea);
}

QCoro::Task<> abrirWhatsAppDesdeTelefonoAlmacenado(QString telefonoAlmacenado,
                                                   std::optional<QString> mensaje) {
    const auto numero = TelefonoInternacional::paraWaMeDesdeAlmacenado(telefonoAlmacenado);
    if (!numero) {
        AppSnackbar::banner(kTitulo,
                            QStringLiteral("El teléfono del cliente debe tener 10 dígitos válidos."));
        co_return;
    }
    auto tarea = abrirWhatsAppConNumeroWaMe(*numero, mensaje);
    co_await std::move(tarea);
}

QCoro::Task<std::optional<AppWhatsApp>> elegirAppWhatsApp(QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 380);
    d->setObjectName(QStringLiteral("dialogoAbrirCon"));
    auto* titulo = new QLabel(QStringLiteral("Abrir con"));
    titulo->setProperty("estiloTexto", QStringLiteral("titularPequeno"));
    auto* texto = new TextoLineas(QStringLiteral("Elige WhatsApp Messenger o WhatsApp Business."));
    texto->setObjectName(QStringLiteral("mensaje"));
    auto* pie = new QHBoxLayout;
    pie->setSpacing(8);
    pie->addStretch(1);
    pie->addWidget(boton(d, QStringLiteral("Cancelar"), QStringLiteral("cancelar"), "texto", std::nullopt));
    pie->addWidget(
        boton(d, QStringLiteral("WhatsApp"), QStringLiteral("messenger"), "texto", AppWhatsApp::messenger));
    pie->addWidget(boton(d, QStringLiteral("WhatsApp Business"), QStringLiteral("business"), "lleno",
                         AppWhatsApp::business));
    d->columna()->addWidget(titulo);
    d->columna()->addWidget(texto);
    d->columna()->addLayout(pie);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const auto* v = std::any_cast<AppWhatsApp>(&r)) co_return *v;
    co_return std::nullopt;
}

QCoro::Task<> abrirWhatsAppConTexto(QString texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        AppSnackbar::banner(kTitulo, QStringLiteral("Nada que compartir"));
        co_return;
    }
    const auto eleccion = co_await elegirAppWhatsApp();
    if (!eleccion) co_return;
    if (probar(intentosTextoWhatsApp(t))) co_return;
    AppSnackbar::banner(kTitulo, *eleccion == AppWhatsApp::business
                                     ? QStringLiteral("No se pudo abrir WhatsApp Business. ¿Está instalado?")
                                     : QStringLiteral("No se pudo abrir WhatsApp. ¿Está instalado?"));
}

} // namespace nuvra
