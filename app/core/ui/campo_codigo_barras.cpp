/*
 * Each text change is normalised and compared with the last code checked; a different one restarts
 * a single-shot timer, and when it runs out validar_ asks the registered lookup service who owns
 * the code. The outcome leaves through publicar_, which updates the field's error, the stored
 * notice and the form's callback together. Scanning only writes into the field, so a scanned code
 * is held to the same check as a typed one.
 */
#include "core/ui/campo_codigo_barras.h"

#include "core/escaner/codigo_escaneado.h"
#include "core/escaner/dueno_codigo_barras.h"
#include "core/escaner/entrada_lector_teclado.h"
#include "core/escaner/lector_codigo_service.h"
#include "core/services/enlace_servicio.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace nuvra {

CampoCodigoBarras::CampoCodigoBarras(std::optional<qint64> idArticuloExcluido, AlAviso alAviso,
                                     DecoracionCodigoBarras decoracion, QWidget* parent)
    : QWidget(parent)
    , excluido_(idArticuloExcluido)
    , alAviso_(std::move(alAviso)) {
    setObjectName(QStringLiteral("campoCodigoBarras"));

    auto* final = new QWidget;
    auto* fila = new QHBoxLayout(final);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(4);
    giro_ = new IndicadorCircular(16, 2);
    giro_->setObjectName(QStringLiteral("validando"));
    giro_->hide();
    botonEscanear_ = new BotonIcono(QStringLiteral("qr_code_scanner"), QStringLiteral("Escanear"),
                                    QStringLiteral("escanear"));
    fila->addWidget(giro_);
    fila->addWidget(botonEscanear_);

    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("codigoBarras");
    op.etiqueta = decoracion.etiqueta.value_or(QStringLiteral("Código de barras"));
    op.pista = decoracion.pista.value_or(QStringLiteral("Escanea o escribe (opcional)"));
    op.iconoInicio = decoracion.iconoInicio.isEmpty() ? QStringLiteral("qr_code") : decoracion.iconoInicio;
    op.teclado = Qt::ImhPreferUppercase;
    op.largoMaximo = 64;
    op.autocorregir = false;
    op.controlFinal = final;
    op.alCambiar = [this](const QString&) { alCambiar_(); };
    campo_ = new AppTextfieldRedondeado(op, this);
    // Un formulario: el código llega entero y nada se envía (su Enter guardaría el formulario).
    EntradaLectorTeclado::marcarTomaCodigos(campo_->lineaEdicion(),
                                            EntradaLectorTeclado::ModoCodigo::soloTexto);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(campo_);

    espera_.setSingleShot(true);
    espera_.setInterval(kEsperaMs);
    connect(&espera_, &QTimer::timeout, this,
            [this] { lanzar(validar_(), QStringLiteral("Código de barras")); });
    connect(botonEscanear_, &QToolButton::clicked, this,
            [this] { lanzar(escanear_(), QStringLiteral("Código de barras")); });
}

// Both sides of a comparison must pass through here: "abc1" and "ABC1" count as the same code, so
// changing only the case triggers no new query.
QString CampoCodigoBarras::normalizar(const QString& texto) {
    return CodigoEscaneado::normalizar(texto).toUpper();
}

QString CampoCodigoBarras::texto() const {
    return campo_->texto();
}

// Un código cargado en un formulario de edición se revisa igual que uno escrito.
void CampoCodigoBarras::setTexto(const QString& texto) {
    campo_->setTexto(texto);
}

QLineEdit* CampoCodigoBarras::lineaEdicion() const {
    return campo_->lineaEdicion();
}

void CampoCodigoBarras::alCambiar_() {
    // Mover el cursor o repetir el mismo texto no pregunta otra vez.
    if (normalizar(campo_->texto()) != ultimoRevisado_) programarValidacion_();
}

// Starting a running timer restarts it. Changes at 0, 200 and 400 ms therefore give one query, at
// 900 ms.
void CampoCodigoBarras::programarValidacion_() {
    espera_.start();
}

QCoro::Task<> CampoCodigoBarras::validar_() {
    const QString codigo = normalizar(campo_->texto());
    // Noted before the wait, so a change signal that leaves the same code in place while the query
    // is running does not schedule a second one.
    ultimoRevisado_ = codigo;
    auto* api = EnlaceServicio<ConsultaDuenoCodigoBarras>::actual();
    // With no code, or no service registered, there is nothing to ask: the previous notice is
    // cleared and the busy indicator is not shown.
    if (codigo.isEmpty() || !api) {
        publicar_(std::nullopt);
        co_return;
    }
    ponerOcupado_(true);
    // Sin red o con error el código se da por libre: el formulario puede guardarse.
    const auto dueno = co_await intentar(api->buscarDuenoCodigoBarras(codigo, excluido_));
    // The field stays editable during the wait. If "ABC1" was asked and the field now holds
    // "ABC12", this answer is dropped, and the timer started by that edit brings the answer for
    // the new code.
    if (normalizar(campo_->texto()) == codigo) {
        // Two levels: the outer one is empty when the call failed, the inner one when no article
        // has the code. Both publish "no notice".
        if (!dueno || !*dueno)
            publicar_(std::nullopt);
        else
            publicar_(QStringLiteral("Ya está en el artículo ") + (*dueno)->descripcion());
    }
    ponerOcupado_(false);
}

QCoro::Task<> CampoCodigoBarras::escanear_() {
    auto tarea = LectorCodigoService::leer(this, QStringLiteral("Escanear código de barras"));
    const auto leido = co_await std::move(tarea);
    // Without a reading the field keeps what it had.
    if (!leido) co_return;
    // The QR test comes before the field is touched, so a label's text does not replace a code
    // already written.
    if (CodigoEscaneado::partir(*leido).esQr) {
        AppSnackbar::banner(
            QStringLiteral("Código de barras"),
            QStringLiteral("Eso es un QR de etiqueta (nombre|clave), no un código de barras."));
        co_return;
    }
    campo_->setTexto(normalizar(*leido));
    // The cursor goes to the end so that further typing continues after the scanned code.
    if (auto* l = campo_->lineaEdicion()) l->setCursorPosition(int(l->text().size()));
}

// The notice is stored before the callback runs, so a form that calls validacion() from inside it
// already reads the new value. The callback also runs with no value, which is how the form learns
// that an earlier notice no longer applies.
void CampoCodigoBarras::publicar_(const std::optional<QString>& aviso) {
    aviso_ = aviso;
    campo_->setError(aviso.value_or(QString()));
    if (alAviso_) alAviso_(aviso);
}

void CampoCodigoBarras::ponerOcupado_(bool ocupado) {
    ocupado_ = ocupado;
    giro_->setVisible(ocupado);
}

} // namespace nuvra
