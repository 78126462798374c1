#include "modulos/ahorros/cinta/cinta_ahorro_comun.h"
#include "marco/entero_acotado.h"

#include "core/network/url_helpers.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/ventana_overlay.h"
#include "marco/json/json.h"
#include "models/ahorro.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace nuvra {

QVariantMap mapaArgumentosCinta(const QVariant& argumentos) {
    return argumentos.typeId() == QMetaType::QVariantMap ? argumentos.toMap() : QVariantMap();
}

qint64 enteroArgumentoCinta(const QVariant& valor) {
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return valor.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = valor.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 9e18) return 0;
        return enteroAcotado<qint64>(std::trunc(d));
    }
    default:
        break;
    }
    if (!valor.isValid() || valor.isNull()) return 0;
    bool ok = false;
    const qint64 n = valor.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

std::optional<QUrl> urlAbribleComprobante(const QString& direccion) {
    if (direccion.isEmpty()) return std::nullopt;
    const QUrl url(direccion, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString esquema = url.scheme().toLower();
    if (esquema != QStringLiteral("http") && esquema != QStringLiteral("https")) return std::nullopt;
    if (url.host().isEmpty()) return std::nullopt;
    return url;
}

void abrirComprobanteCinta(const ComprobanteCxp& comprobante, const QString& modulo) {
    const QString direccion =
        urlDocumentoIngresoVisible(comprobante.accessUrl, comprobante.rutaProxyWeb.value_or(QString()));
    const std::optional<QUrl> url = urlAbribleComprobante(direccion);
    if (!url) {
        qDebug().noquote() << modulo + QStringLiteral(u": comprobante sin URL válida: ") +
                                  comprobante.accessUrl;
        return;
    }
    if (!PlataformaArchivos::actual().abrirUrl(*url)) {
        qDebug().noquote() << modulo + QStringLiteral(": no se pudo abrir el comprobante ") + direccion;
        AppSnackbar::banner(QStringLiteral("Comprobante"), QStringLiteral("No se pudo abrir el comprobante"));
    }
}

QString textoInicialEdicionCinta(const QString& textoCaptura, double monto) {
    return textoCaptura.isEmpty() ? json::numeroComoTexto(monto) : textoCaptura;
}

// --- Diálogo de un texto ---

DialogoTextoCinta::DialogoTextoCinta(QWidget* ventana, int anchoVentana, const PedidoTextoCinta& pedido)
    : DialogoAdaptableAhorro(ventana, anchoVentana, pedido.titulo)
    , fuente_(pedido.fuente.value_or(QString())) {
    setObjectName(QStringLiteral("dialogoTextoCinta"));
    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    campo_ = new QLineEdit(pedido.inicial, contenido);
    campo_->setObjectName(QStringLiteral("campoTextoCinta"));
    campo_->setPlaceholderText(pedido.pista);
    col->addWidget(campo_);
    if (!pedido.ayuda.isEmpty())
        col->addWidget(
            textoDialogoAhorro(pedido.ayuda, QStringLiteral("cuerpoPequeno"), QStringLiteral("ayuda")));
    if (pedido.fuente) {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(0);
        fuentes_ = new QButtonGroup(this);
        fuentes_->setExclusive(true);
        for (const QString& codigo :
             {QStringLiteral("CAJA"), QStringLiteral("BANCO"), QStringLiteral("PERSONAL")}) {
            auto* b = new QPushButton(etiquetaFuenteAhorro(codigo, false), contenido);
            b->setCheckable(true);
            b->setChecked(codigo == fuente_);
            b->setObjectName(QStringLiteral("fuente") + codigo);
            b->setProperty("tipo", QStringLiteral("segmento"));
            b->setAutoDefault(false);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            fuentes_->addButton(b);
            fila->addWidget(b);
            connect(b, &QPushButton::clicked, this, [this, codigo] { fuente_ = codigo; });
        }
        col->addLayout(fila);
    }
    connect(campo_, &QLineEdit::returnPressed, this, [this] { aceptar(); });
    auto* cancelar = botonCancelarAhorro();
    auto* aceptarB = botonAceptarAhorro(pedido.aceptar);
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrar(); });
    connect(aceptarB, &QPushButton::clicked, this, [this] { aceptar(); });
    armar(contenido, cancelar, aceptarB);
    QTimer::singleShot(0, campo_, [c = campo_] { c->setFocus(); });
}

void DialogoTextoCinta::aceptar() {
    cerrar(QVariant::fromValue(RespuestaTextoCinta{campo_->text(), fuente_}));
}

QCoro::Task<std::optional<RespuestaTextoCinta>> DialogoTextoCinta::mostrar(QWidget* contexto,
                                                                           PedidoTextoCinta pedido) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTextoCinta(ventana, anchoParaDialogoAhorro(ventana), pedido);
    auto espera = esperar<RespuestaTextoCinta>(d);
    co_return co_await std::move(espera);
}

PreguntasCinta PreguntasCinta::reales() {
    PreguntasCinta p;
    p.texto = [](PedidoTextoCinta pedido) { return DialogoTextoCinta::mostrar(nullptr, std::move(pedido)); };
    p.confirmar = [](QString titulo, QString mensaje) -> QCoro::Task<bool> {
        ConfirmacionDialogo::Opciones op;
        op.textoCancelar = QStringLiteral("No");
        auto espera1 =
            ConfirmacionDialogo::mostrar(std::move(mensaje), QStringLiteral(u"Sí"), std::move(titulo), op);
        co_return co_await std::move(espera1);
    };
    return p;
}

void avisarFallaPdfSaldos(const std::exception_ptr& fallo, const QString& titulo, const QString& renglonConsola) {
    qDebug().noquote() << renglonConsola + textoDeFallo(fallo, QString(), TextoDeFallo::tecnico, true);
    avisarFallo(fallo, {.titulo = titulo,
                        .texto = TextoDeFallo::tecnico,
                        .textoPropio = true,
                        .prefijo = QStringLiteral("No se pudo generar el PDF: ")});
}

} // namespace nuvra
