/*
 * Builds the quick customer form, checks what was typed and creates the customer. mostrar opens a
 * full-screen modal holding an AltaClienteCuerpo and waits for it to close. The save button runs
 * guardar, which validates the fields, fills a Cliente and awaits crearCliente_, which stores it
 * in the local cache or sends it through the search service. A created customer travels through
 * alCrear_ to the page, which closes with it; a failure leaves the form open. The form and the
 * modal know each other just through the two callbacks.
 */
#include "modulos/ventas/crear_venta/venta_alta_cliente_dialogo.h"

#include "core/formato/formato_moneda.h"
#include "core/offline/offline_cache_repository.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/campo_telefono_con_pais.h"
#include "core/ui/nomenclatura_nombre.h"
#include "core/sat/catalogo_cfdi_sat.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

namespace nuvra {

namespace {

// The style name travels as the dynamic property estiloTexto and is read as Latin-1, so pass plain
// ASCII names.
QLabel* textoAltaCliente(const QString& texto, const char* estilo, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    return l;
}

// Takes the registered service if there is one and otherwise has the registry create it, so the
// form does not depend on another screen having done so first.
VentaClienteBusquedaService& busquedaClientesAlta() {
    auto& r = Registro::instancia();
    if (auto* s = r.buscarSiExiste<VentaClienteBusquedaService>()) return *s;
    return r.crear<VentaClienteBusquedaService>();
}

} // namespace

// Either callback may be empty, because both are tested before being called. The text fields hang
// from the scrolled sheet, the buttons from the form itself.
AltaClienteCuerpo::AltaClienteCuerpo(const std::optional<QString>& nombreInicial,
                                     std::function<void(const Cliente&)> alCrear, std::function<void()> alCancelar,
                                     QWidget* parent)
    : QWidget(parent)
    , alCrear_(std::move(alCrear))
    , alCancelar_(std::move(alCancelar)) {
    setObjectName(QStringLiteral("altaClienteCuerpo"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* desplazable = new QScrollArea(this);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    auto* hoja = new QWidget;
    auto* c = new QVBoxLayout(hoja);
    c->setContentsMargins(16, 16, 16, 16);
    c->setSpacing(12);
    // The scroll area takes ownership of the sheet, which was created without a parent. Its layout
    // is already in place, as QScrollArea needs.
    desplazable->setWidget(hoja);
    raiz->addWidget(desplazable, 1);

    c->addWidget(textoAltaCliente(QStringLiteral("Identidad del cliente"), "tituloPequeno", hoja));

    AppTextfieldRedondeado::Opciones oAlias;
    oAlias.nombre = QStringLiteral("aliasAltaCliente");
    oAlias.etiqueta = QStringLiteral("Alias *");
    oAlias.pista = QStringLiteral("Como lo conocemos");
    oAlias.mayusculas = AppTextfieldRedondeado::Mayusculas::todas;
    alias_ = new AppTextfieldRedondeado(oAlias, hoja);
    // The name received goes into the alias, not into the name field: " ana " becomes "ANA".
    if (nombreInicial) alias_->setTexto(nombreInicial->trimmed().toUpper());
    c->addWidget(alias_);

    auto* filaNombre = new QHBoxLayout;
    auto* columnaTitulo = new QVBoxLayout;
    columnaTitulo->addWidget(textoAltaCliente(QStringLiteral(u"Título"), "cuerpoPequeno", hoja));
    titulo_ = new QComboBox(hoja);
    titulo_->setObjectName(QStringLiteral("tituloAltaCliente"));
    // The empty title is shown as "Nada" but keeps an empty string as its data. guardar reads the
    // data, so that word never reaches the composed name.
    for (const QString& t : NomenclaturaNombre::titulos())
        titulo_->addItem(t.isEmpty() ? QStringLiteral("Nada") : t, t);
    columnaTitulo->addWidget(titulo_);
    columnaTitulo->addStretch();
    filaNombre->addLayout(columnaTitulo);
    AppTextfieldRedondeado::Opciones oNombre;
    oNombre.nombre = QStringLiteral("nombreAltaCliente");
    oNombre.etiqueta = QStringLiteral("Nombre (opcional)");
    oNombre.pista = QStringLiteral(u"Persona u organización con la que tratamos");
    oNombre.mayusculas = AppTextfieldRedondeado::Mayusculas::todas;
    nombre_ = new AppTextfieldRedondeado(oNombre, hoja);
    filaNombre->addWidget(nombre_, 1);
    c->addLayout(filaNombre);

    // The lambda copies each country change into paisTelefono_, the value guardar uses to check
    // the number. The member already holds its default, mexico, when it is passed here.
    telefono_ = new CampoTelefonoConPais(
        paisTelefono_, [this](PaisTelefonoCliente p) { paisTelefono_ = p; }, QStringLiteral(u"Teléfono"),
        QStringLiteral(u"10 dígitos"), nullptr, hoja);
    telefono_->setObjectName(QStringLiteral("telefonoAltaCliente"));
    c->addWidget(telefono_);

    AppTextfieldRedondeado::Opciones oCredito;
    oCredito.nombre = QStringLiteral("creditoAltaCliente");
    oCredito.etiqueta = QStringLiteral("Crédito otorgado");
    oCredito.pista = QStringLiteral("0");
    oCredito.teclado = Qt::ImhFormattedNumbersOnly;
    credito_ = new AppTextfieldRedondeado(oCredito, hoja);
    // Starting at "0" lets an untouched field pass the amount check as no credit.
    credito_->setTexto(QStringLiteral("0"));
    c->addWidget(credito_);

    auto* divisor = new QFrame(hoja);
    divisor->setFrameShape(QFrame::HLine);
    c->addWidget(divisor);
    c->addWidget(textoAltaCliente(QStringLiteral("Datos para facturar (opcional)"), "tituloPequeno", hoja));
    c->addWidget(textoAltaCliente(QStringLiteral(u"Se capturan aparte: puedes facturar a nombre de otra persona u "
                                                 u"organización. Requeridos al timbrar CFDI."),
                                  "cuerpoPequeno", hoja));
    precargar_ = new QPushButton(QStringLiteral(u"Precargar público en general"), hoja);
    precargar_->setObjectName(QStringLiteral("precargarPublicoGeneral"));
    precargar_->setProperty("tipo", QStringLiteral("contorno"));
    connect(precargar_, &QPushButton::clicked, this, [this] { precargarPublicoGeneral(); });
    c->addWidget(precargar_, 0, Qt::AlignLeft);

    AppTextfieldRedondeado::Opciones oFiscal;
    oFiscal.nombre = QStringLiteral("nombreFacturacionAltaCliente");
    oFiscal.etiqueta = QStringLiteral("Nombre a facturar (opcional)");
    oFiscal.pista = QStringLiteral(u"Nombre / razón social receptor CFDI");
    oFiscal.mayusculas = AppTextfieldRedondeado::Mayusculas::todas;
    nombreFacturacion_ = new AppTextfieldRedondeado(oFiscal, hoja);
    c->addWidget(nombreFacturacion_);

    AppTextfieldRedondeado::Opciones oRfc;
    oRfc.nombre = QStringLiteral("rfcAltaCliente");
    oRfc.etiqueta = QStringLiteral("RFC (opcional)");
    oRfc.pista = QStringLiteral("XAXX010101000");
    oRfc.mayusculas = AppTextfieldRedondeado::Mayusculas::todas;
    // 13 is the longest text the pattern in guardar accepts: 4 letters, 6 digits and 3 final
    // characters.
    oRfc.largoMaximo = 13;
    rfc_ = new AppTextfieldRedondeado(oRfc, hoja);
    c->addWidget(rfc_);

    AppTextfieldRedondeado::Opciones oCp;
    oCp.nombre = QStringLiteral("codigoPostalAltaCliente");
    oCp.etiqueta = QStringLiteral("CP fiscal (opcional)");
    oCp.pista = QStringLiteral(u"5 dígitos");
    oCp.teclado = Qt::ImhDigitsOnly;
    oCp.largoMaximo = 5;
    // Accepts from zero to five digits because it also runs on half-typed text. The demand for
    // exactly five is made in guardar.
    oCp.filtro = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), this);
    codigoPostal_ = new AppTextfieldRedondeado(oCp, hoja);
    c->addWidget(codigoPostal_);
    c->addStretch();

    // The buttons sit in the outer layout, below the scroll area, so they stay in view while the
    // fields scroll.
    auto* botones = new QHBoxLayout;
    botones->setContentsMargins(16, 8, 16, 16);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("cancelarAltaCliente"));
    cancelar_->setProperty("tipo", QStringLiteral("texto"));
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        if (alCancelar_) alCancelar_();
    });
    // The button's callback holds a guarded pointer, so a click handled after the form is gone
    // does nothing.
    QPointer<AltaClienteCuerpo> yo(this);
    guardar_ = new AppButtonPrimary(
        QStringLiteral("Guardar"),
        [yo] {
            if (yo) lanzar(yo->guardar(), QStringLiteral("VentaAltaClienteDialogo"));
        },
        QStringLiteral("guardarAltaCliente"), false, this);
    botones->addWidget(cancelar_);
    botones->addWidget(guardar_, 1);
    raiz->addLayout(botones);
}

void AltaClienteCuerpo::aviso(const QString& titulo, const QString& texto) {
    AppSnackbar::desdeContexto(this, texto, titulo);
}

// The flag and the buttons must change together: the flag stops a second guardar, and the disabled
// buttons stop cancelling or preloading while the creation is pending.
void AltaClienteCuerpo::ponerGuardando(bool valor) {
    guardando_ = valor;
    cancelar_->setEnabled(!valor);
    precargar_->setEnabled(!valor);
    guardar_->setEnabled(!valor);
    guardar_->setOcupado(valor);
}

// Fills the billing data for sales to the general public. The regime and the CFDI use have no
// field on the form, so they live in members until guardar copies them into the customer. The
// postal code is left as it was.
void AltaClienteCuerpo::precargarPublicoGeneral() {
    nombreFacturacion_->setTexto(QStringLiteral("PUBLICO EN GENERAL"));
    rfc_->setTexto(QStringLiteral("XAXX010101000"));
    regimenFiscal_ = QStringLiteral("616");
    usoCfdi_ = QStringLiteral("S01");
    // An alias already typed is kept; a blank one gets a value, which is also enough to pass the
    // first check in guardar.
    if (alias_->texto().trimmed().isEmpty()) alias_->setTexto(QStringLiteral("PUBLICO GENERAL"));
    aviso(QStringLiteral(u"Público en general"),
          QStringLiteral(u"Régimen 616 y uso S01 fijos; al facturar se usa el C.P. de la empresa"));
}

// Checks run in order, and the first one that fails shows its notice and ends the task. None of
// them turns on the busy state, so those exits have nothing to undo.
QCoro::Task<> AltaClienteCuerpo::guardar() {
    // A call that arrives while an earlier one is still waiting for its answer is dropped, so one
    // form does not send two creations at once.
    if (guardando_) co_return;
    const QString alias = alias_->texto().trimmed();
    const QString titulo = titulo_->currentData().toString();
    const QString compuesto = NomenclaturaNombre::componer(nombre_->texto().trimmed(), titulo).trimmed();
    // Either one is enough: a customer with a composed name and no alias passes, although the
    // notice asks for the alias.
    if (alias.isEmpty() && compuesto.isEmpty()) {
        aviso(QStringLiteral(u"Validación"), QStringLiteral("Captura al menos el alias del cliente"));
        co_return;
    }
    // El monto se lee como en el resto del programa: "1,500" son mil quinientos.
    const auto credito = parsearMontoCapturado(credito_->texto().trimmed());
    // An unreadable amount comes back with no value and a negative one is refused; zero is
    // accepted.
    if (!credito || *credito < 0) {
        aviso(QStringLiteral(u"Validación"), QStringLiteral(u"El crédito inicial debe ser un número válido"));
        co_return;
    }
    // The phone is optional. Blank text is stored as an empty string, while anything else must
    // convert to the stored form for the chosen country.
    const QString telefonoTexto = telefono_->campoNumero()->text();
    QString telefono;
    if (!telefonoTexto.trimmed().isEmpty()) {
        const auto guardable = TelefonoInternacional::paraGuardarEnCliente(paisTelefono_, telefonoTexto);
        if (!guardable) {
            aviso(QStringLiteral(u"Validación"), QStringLiteral(u"El teléfono debe tener 10 dígitos"));
            co_return;
        }
        telefono = *guardable;
    }
    const QString rfc = rfc_->texto().trimmed().toUpper();
    // Three or four letters, six digits and three letters or digits. XAXX010101000 splits into
    // XAXX, 010101 and 000, 13 characters; a three-letter start gives 12. The text was upper-cased
    // before because the pattern lists capitals alone.
    static const QRegularExpression kRfc(QStringLiteral(u"^[A-Z&Ñ]{3,4}\\d{6}[A-Z0-9]{3}$"));
    if (!rfc.isEmpty() && !kRfc.match(rfc).hasMatch()) {
        aviso(QStringLiteral("Datos fiscales"), QStringLiteral("RFC inválido (12 o 13 caracteres SAT)"));
        co_return;
    }
    const QString cp = codigoPostal_->texto().trimmed();
    // Empty passes, "06600" passes and "0660" is refused.
    static const QRegularExpression kCp(QStringLiteral("^\\d{5}$"));
    if (!cp.isEmpty() && !kCp.match(cp).hasMatch()) {
        aviso(QStringLiteral("Datos fiscales"), QStringLiteral(u"CP fiscal debe ser 5 dígitos"));
        co_return;
    }
    // Typing the general public RFC by hand must give the same regime and use as the preload
    // button, so they are set again here.
    if (rfc == QLatin1String(CatalogoCfdiSat::rfcPublicoGeneral)) {
        regimenFiscal_ = QStringLiteral("616");
        usoCfdi_ = QStringLiteral("S01");
    }
    // From here on the creation is under way. Each later exit must either release the busy state
    // or hand over the customer.
    ponerGuardando(true);
    Cliente nuevo;
    nuevo.nombreCliente = compuesto.toUpper();
    nuevo.aliasCliente = alias.toUpper();
    nuevo.nombreFacturacion = nombreFacturacion_->texto().trimmed().toUpper();
    nuevo.telefonoCliente = telefono;
    nuevo.creditoCliente = *credito;
    nuevo.rfcCliente = rfc;
    // Regime and use stay empty unless the preload button or the general public RFC has set them.
    nuevo.regimenFiscalCliente = regimenFiscal_;
    nuevo.codigoPostalFiscal = cp;
    nuevo.usoCfdiCliente = usoCfdi_;
    nuevo.severidadListaSat = QStringLiteral("limpio");

    auto alta = crearCliente_(nuevo);
    const auto creado = co_await std::move(alta);
    if (!creado) {
        // The buttons come back before the notice so the user can correct the data and try again.
        ponerGuardando(false);
        // El aviso va sobre el formulario, que sigue abierto con lo capturado.
        aviso(QStringLiteral("Cliente"),
              textoDeFallo(creado.fallo(), QStringLiteral("No se pudo crear el cliente"), TextoDeFallo::tecnico));
        co_return;
    }
    // The busy state is left on after success: the callback is expected to close the page, and the
    // buttons must not accept another save meanwhile.
    if (alCrear_) alCrear_(*creado);
}

// Takes the customer by value because the coroutine still needs it after suspending. Failures come
// back inside the Resultado for guardar to display.
QCoro::Task<Resultado<Cliente>> AltaClienteCuerpo::crearCliente_(Cliente nuevo) {
    if (VentaClienteBusquedaService::sinConexionConBaseLocal()) {
        // Without a connection the customer is stored as JSON, and the id given by the local store
        // is turned into a temporary customer id, so the sale still receives a customer with an
        // id.
        auto tarea = buscar<OfflineCacheRepository>().guardarClienteOffline(nuevo.toJson());
        const auto localId = co_await intentar(tarea);
        // The result without a value holds another type, so it is rewrapped as a
        // Resultado<Cliente>.
        if (!localId) co_return Resultado<Cliente>::sinValorDe(localId);
        co_return nuevo.copyWith({.idCliente = OfflineCacheRepository::idTemporalDesdeLocalId(*localId)});
    }
    auto& busqueda = busquedaClientesAlta();
    // The service may be destroyed while the first request is pending, so it is checked through
    // this pointer before the second request.
    QPointer<VentaClienteBusquedaService> b(&busqueda);
    auto tarea = busqueda.crearCliente(nuevo);
    auto respuesta = co_await std::move(tarea);
    if (!respuesta) co_return respuesta;
    if (!b)
        co_return Resultado<Cliente>::conFallo(
            std::make_exception_ptr(std::runtime_error("sin servicio de clientes")));
    // The second step takes the customer out of the first answer and resolves it to one with its
    // id, which is what the caller receives.
    auto tarea2 = b->resolverClienteConId(std::move(respuesta).valor());
    co_return co_await intentar(tarea2);
}

QCoro::Task<std::optional<Cliente>> VentaAltaClienteDialogo::mostrar(QWidget* context,
                                                                    std::optional<QString> nombreInicial) {
    // Called for its effect, with the result unused: the service exists before the form opens.
    busquedaClientesAlta();
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return std::nullopt;
    // The initial name is captured by value, so the builder does not depend on this coroutine's
    // variables.
    ConstructorContenidoModal contenido = [nombreInicial](PaginaModal& pagina) -> QWidget* {
        QPointer<PaginaModal> p(&pagina);
        return new AltaClienteCuerpo(
            nombreInicial,
            [p](const Cliente& c) {
                // The std::any must hold a Cliente, the type mostrar<Cliente> is asked for below.
                // The guarded pointer covers a creation that ends after the page has gone.
                if (p) p->cerrarCon(std::any(c));
            },
            [p] {
                // An empty std::any means that no customer was chosen.
                if (p) p->cerrarCon(std::any());
            });
    };
    AppModalPantallaCompleta::Opciones<Cliente> op;
    op.context = ventana;
    auto tarea = AppModalPantallaCompleta::mostrar<Cliente>(std::move(contenido),
                                                            QStringLiteral(u"Alta rápida de cliente"), op);
    co_return co_await std::move(tarea);
}

} // namespace nuvra
