/*
 * Builds the customer form as widgets bound to the controller, which keeps the values while the
 * widgets show and edit them. Edits go into the controller's texts and properties, and changes
 * made there come back through signals and observers, with comparisons that stop the echo. Buttons
 * that start longer work pass the controller's coroutines to lanzar(). The SAT banner is drawn
 * from the check result alone, through static functions for its state, title and lines. A mode
 * change discards the body and builds another; typed text survives because the new fields are
 * filled from the controller.
 */
#include "modulos/clientes/agregar_cliente/agregar_cliente_pantalla.h"

#include "core/sat/catalogo_cfdi_sat.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/campo_telefono_con_pais.h"
#include "core/ui/cmb_clave_sat.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/mayusculas_text_input_formatter.h"
#include "core/ui/nomenclatura_nombre.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/clientes/agregar_cliente/agregar_cliente_controller.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaAgregarCliente = QStringLiteral("AgregarCliente");

// Un campo del kit sobre un texto del controlador: lo que se teclea va al texto y lo que el
// controlador pone (carga, precarga, constancia) se ve en el campo.
AppTextfieldRedondeado* campoSobreTextoCliente(TextoEditable& texto, AppTextfieldRedondeado::Opciones op) {
    // Replaces whatever alCambiar the caller had put in op. The lambda keeps a reference to the
    // text, so the controller's TextoEditable must outlive the field.
    op.alCambiar = [&texto](const QString& t) { texto.ponerTexto(t); };
    auto* campo = new AppTextfieldRedondeado(op);
    campo->setTexto(texto.texto());
    // The field is the context object, so the connection ends when a rebuild destroys it. The
    // comparison breaks the loop: a keystroke updates the text, the text signals back, and the
    // field, which already shows that value, is left alone with its cursor in place.
    QObject::connect(&texto, &TextoEditable::textoCambiado, campo, [campo](const QString& t) {
        if (campo->texto() != t) campo->setTexto(t);
    });
    return campo;
}

// Common starting point for the form's text fields; callers adjust the returned copy before
// building the field, for instance with a keyboard type or a length limit. The name goes through
// fromLatin1, so it has to stay within Latin-1.
AppTextfieldRedondeado::Opciones opcionesCampoCliente(const char* nombre, const QString& etiqueta,
                                                      const QString& pista, bool mayusculas = false) {
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QString::fromLatin1(nombre);
    op.etiqueta = etiqueta;
    op.pista = pista;
    if (mayusculas) {
        // A new formatter for each call, so no two fields share one. The keyboard hint only
        // suggests capitals to virtual keyboards; the formatter is what acts on the text.
        op.filtro = new MayusculasTextInputFormatter;
        op.teclado = Qt::ImhUppercaseOnly;
    }
    return op;
}

QValidator* soloCifrasCliente(int maximo) {
    // The lower bound of zero lets the field be emptied. With maximo = 5 the pattern is
    // [0-9]{0,5}: "" and "06600" pass, while "066001" and "06A" are refused, because the validator
    // matches the whole text.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maximo)));
}

QLabel* textoFormularioCliente(const QString& texto, const char* nombre, bool chico = false) {
    auto* l = new QLabel(texto);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setWordWrap(true);
    // The small variant takes its colour from the theme in force when the label is created. Font
    // and palette are copied, changed and set back because the getters don't give editable
    // references.
    if (chico) {
        QFont f = l->font();
        f.setPixelSize(12);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, AppTheme::actual().colores.onSurfaceVariant);
        l->setPalette(p);
    }
    return l;
}

// The border colour also tints the icon, and icono is the name that iconoMaterial() receives, not
// a drawn image.
struct ColoresBannerSat {
    QColor fondo;
    QColor borde;
    QString icono;
};

// Only the background depends on the theme; border and icon stay the same in light and dark. For
// example, bloqueado with oscuro false gives background #fef2f2, border #dc2626 and the icon
// "block".
ColoresBannerSat coloresBannerSat(AgregarClientePantalla::EstadoBannerSat estado, bool oscuro) {
    switch (estado) {
    case AgregarClientePantalla::EstadoBannerSat::bloqueado:
        return {oscuro ? QColor(0x45, 0x1A, 0x1A) : QColor(0xFE, 0xF2, 0xF2), QColor(0xDC, 0x26, 0x26),
                QStringLiteral("block")};
    case AgregarClientePantalla::EstadoBannerSat::advertencia:
        return {oscuro ? QColor(0x45, 0x2A, 0x10) : QColor(0xFF, 0xF7, 0xED), QColor(0xEA, 0x58, 0x0C),
                QStringLiteral("warning_amber")};
    // Leaves the switch so that the return below serves both this state and any value outside the
    // enum; every path therefore returns colours.
    case AgregarClientePantalla::EstadoBannerSat::correcto:
        break;
    }
    return {oscuro ? QColor(0x12, 0x3A, 0x22) : QColor(0xF0, 0xFD, 0xF4), QColor(0x16, 0xA3, 0x4A),
            QStringLiteral("verified")};
}

} // namespace

AgregarClientePantalla::EstadoBannerSat
AgregarClientePantalla::estadoBannerSat(const ResultadoChequeoRfcCliente& r) {
    // The order sets the priority: a blocking result wins over warnings and missing data. A result
    // that neither blocks nor warns but has one entry in faltantes is still advertencia; with
    // faltantes empty it becomes correcto.
    if (r.bloqueaEfos()) return EstadoBannerSat::bloqueado;
    if (r.advertenciaEfos() || !r.faltantes.isEmpty()) return EstadoBannerSat::advertencia;
    return EstadoBannerSat::correcto;
}

QString AgregarClientePantalla::tituloBannerSat(const ResultadoChequeoRfcCliente& r) {
    switch (estadoBannerSat(r)) {
    case EstadoBannerSat::bloqueado:
        return QStringLiteral("RFC en lista EFOS/EDOS (Art. 69-B)");
    case EstadoBannerSat::advertencia:
        // Two causes share the advertencia state, and the list warning takes the title when both
        // are present. The missing data is not lost in that case, since lineasBannerSat() still
        // lists it.
        return r.advertenciaEfos() ? QStringLiteral("Advertencia SAT (Art. 69)")
                                   : QStringLiteral("Datos CFDI por revisar");
    case EstadoBannerSat::correcto:
        break;
    }
    // The correcto state also covers a check that could not be made, so disponible decides the
    // wording here. Anyone reading the state alone can't tell the two cases apart.
    return r.disponible ? QStringLiteral("RFC sin hallazgos en listas negras")
                        : QStringLiteral(u"Pre-chequeo EFOS no disponible; se validará al timbrar");
}

QStringList AgregarClientePantalla::lineasBannerSat(const ResultadoChequeoRfcCliente& r) {
    QStringList lineas;
    // A blank message adds no line. With mensaje "  Revisar  " and faltantes {"CP"} the result is
    // {"Revisar", "CP"}; with both empty the list is empty and the banner shows just its title.
    if (!r.mensaje.trimmed().isEmpty()) lineas << r.mensaje.trimmed();
    lineas << r.faltantes;
    return lineas;
}

AgregarClientePantalla::AgregarClientePantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<AgregarClienteController>()) {
    setObjectName(QStringLiteral("agregarClientePantalla"));
    // The root layout has to exist before construir_() runs, because that method adds the body
    // through layout(). It outlives the rebuilds; only the body inside it is replaced.
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    construir_();
    // Cargar un cliente cambia el modo: el formulario se arma de nuevo.
    connect(&c_, &AgregarClienteController::modoCambiado, this,
            [this] { QTimer::singleShot(0, this, [this] { construir_(); }); });
}

void AgregarClientePantalla::construir_() {
    // deleteLater() keeps the old body alive until control returns to the event loop, so it is
    // hidden at once to keep two forms from showing together. Deleting it directly could destroy a
    // widget whose own handler is still on the call stack.
    if (cuerpo_) {
        cuerpo_->hide();
        cuerpo_->deleteLater();
    }
    cuerpo_ = new QWidget(this);
    layout()->addWidget(cuerpo_);
    auto* v = new QVBoxLayout(cuerpo_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new AppTituloAppbar(c_.tituloAppBar(), cuerpo_));

    // Created without a parent; the scroll area takes ownership at the end, when setWidget()
    // receives it.
    auto* columna = new QWidget;
    auto* col = new QVBoxLayout(columna);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(12);
    // Read once per build. The ID line and the active notes field depend on it, and the titles and
    // the save button's label are also fetched just once, which is why a mode change needs a full
    // rebuild.
    const bool actualizar = c_.esActualizar();

    // The id is dereferenced without a check of its own, so esActualizar() must be true only while
    // idClienteEdicion holds a value.
    if (actualizar)
        col->addWidget(textoFormularioCliente(QStringLiteral("Cliente ID ") +
                                                  QString::number(*c_.idClienteEdicion.value()),
                                              "idClienteEdicion"));
    col->addWidget(campoSobreTextoCliente(
        c_.aliasCtrl, opcionesCampoCliente("aliasCliente", QStringLiteral("Alias *"),
                                           QStringLiteral("Como lo conocemos en el negocio"), true)));

    // Título y nombre en un renglón.
    auto* filaNombre = new QHBoxLayout;
    filaNombre->setSpacing(8);
    auto* titulo = new QComboBox;
    titulo->setObjectName(QStringLiteral("nomenclaturaCliente"));
    titulo->setToolTip(QStringLiteral(u"Título"));
    // The empty title is shown as "Nada" but keeps the empty string as its data, and the data is
    // what reaches the controller. Choosing "Nada" therefore stores "" and not the visible word.
    for (const QString& t : NomenclaturaNombre::titulos())
        titulo->addItem(t.isEmpty() ? QStringLiteral("Nada") : t, t);
    observar(titulo, c_.nomenclatura, [titulo](const QString& t) {
        // findData() returns -1 for a title that is not in the list; the selection then stays as
        // it was and nomenclatura keeps its value.
        const int i = titulo->findData(t);
        if (i >= 0 && i != titulo->currentIndex()) titulo->setCurrentIndex(i);
    });
    // activated fires when the user picks an item, not on setCurrentIndex(), so the observer above
    // can move the selection without writing back to the property.
    connect(titulo, &QComboBox::activated, this,
            [this, titulo](int i) { c_.nomenclatura = titulo->itemData(i).toString(); });
    auto* columnaTitulo = new QVBoxLayout;
    columnaTitulo->setSpacing(2);
    columnaTitulo->addWidget(textoFormularioCliente(QStringLiteral(u"Título"), "etiquetaTitulo", true));
    columnaTitulo->addWidget(titulo);
    filaNombre->addLayout(columnaTitulo);
    filaNombre->addWidget(
        campoSobreTextoCliente(
            c_.nombreCtrl,
            opcionesCampoCliente("nombreCliente", QStringLiteral("Nombre (opcional)"),
                                 QStringLiteral("Persona u organización con la que tratamos"), true)),
        1);
    col->addLayout(filaNombre);

    auto opDireccion = opcionesCampoCliente("direccionCliente", QStringLiteral("Direccion Cliente"),
                                            QStringLiteral(u"Dirección del cliente"), true);
    col->addWidget(campoSobreTextoCliente(c_.direccionCtrl, opDireccion));

    // The action belongs to the body, so a rebuild removes it together with the phone field that
    // shows it.
    auto* whatsapp = new QAction(iconoMaterial(QStringLiteral("chat"), QColor(0x25, 0xD3, 0x66), 20),
                                 QStringLiteral("Abrir WhatsApp"), cuerpo_);
    whatsapp->setObjectName(QStringLiteral("whatsappCliente"));
    connect(whatsapp, &QAction::triggered, this,
            [this] { lanzar(c_.abrirWhatsAppCliente(), kOrigenPantallaAgregarCliente); });
    auto* telefono = new CampoTelefonoConPaisObx(
        c_.paisTelefono, [this](PaisTelefonoCliente p) { c_.paisTelefono = p; },
        QStringLiteral(u"Teléfono del cliente (opcional)"), QStringLiteral(u"10 dígitos"), whatsapp);
    telefono->setObjectName(QStringLiteral("telefonoCliente"));
    // The phone widget is not an AppTextfieldRedondeado, so the two-way binding of
    // campoSobreTextoCliente() is repeated by hand: initial value first, then both directions,
    // with the same comparison against echoes. The country travels separately through
    // paisTelefono.
    telefono->campoNumero()->setText(c_.telefonoCtrl.texto());
    connect(telefono->campoNumero(), &QLineEdit::textChanged, this,
            [this](const QString& t) { c_.telefonoCtrl.ponerTexto(t); });
    connect(&c_.telefonoCtrl, &TextoEditable::textoCambiado, telefono, [telefono](const QString& t) {
        if (telefono->campoNumero()->text() != t) telefono->campoNumero()->setText(t);
    });
    col->addWidget(telefono);

    auto* llave = new BotonIcono(QStringLiteral("key"), QStringLiteral(u"Solicitar código WhatsApp"),
                                 QStringLiteral("solicitarCredito"));
    connect(llave, &QToolButton::clicked, this,
            [this] { lanzar(c_.solicitarAutorizacionCredito(), kOrigenPantallaAgregarCliente); });
    auto opCredito = opcionesCampoCliente("creditoCliente", QStringLiteral(u"Crédito otorgado"), QString());
    opCredito.teclado = Qt::ImhFormattedNumbersOnly;
    // The key button sits inside the credit field as its trailing control and starts the
    // authorization request; the amount itself is edited through creditoCtrl like any other text.
    opCredito.controlFinal = llave;
    col->addWidget(campoSobreTextoCliente(c_.creditoCtrl, opCredito));

    if (actualizar) {
        auto opNotas =
            opcionesCampoCliente("notasActivasCliente", QStringLiteral("Notas activas (automático)"),
                                 QStringLiteral("Notas activas"));
        // Shown for information when editing: the field follows notasActivasCtrl but takes no
        // typing.
        opNotas.soloLectura = true;
        opNotas.teclado = Qt::ImhDigitsOnly;
        col->addWidget(campoSobreTextoCliente(c_.notasActivasCtrl, opNotas));
    }

    // --- Datos para facturar ---
    auto* seccion = textoFormularioCliente(QStringLiteral("Datos para facturar (CFDI)"), "tituloCfdi");
    QFont fs = seccion->font();
    fs.setPixelSize(17);
    fs.setWeight(QFont::DemiBold);
    seccion->setFont(fs);
    col->addSpacing(8);
    col->addWidget(seccion);
    col->addWidget(textoFormularioCliente(
        QStringLiteral(
            u"Se manejan aparte de la identidad del cliente: puedes facturar a nombre de otra persona u "
            u"organización. Opcionales al guardar; requeridos al timbrar. Público en general y constancia "
            u"SAT solo llenan esta sección."),
        "explicacionCfdi", true));

    auto* banner = new QWidget;
    banner->setObjectName(QStringLiteral("bannerSat"));
    new QVBoxLayout(banner);
    banner->layout()->setContentsMargins(0, 0, 0, 0);
    // The container stays in the column for the life of the body, and only its contents are thrown
    // away and redrawn, so the banner keeps its place in the form.
    parteReactiva(banner, [this, banner] {
        // takeAt() hands over the layout item but not the widget it refers to, so each is released
        // separately. Deleting just the item would leave the old widget as a child of the banner,
        // still drawn under the new one.
        while (auto* item = banner->layout()->takeAt(0)) {
            if (auto* w = item->widget()) w->deleteLater();
            delete item;
        }
        // Both properties are read before any branch returns, so that a redraw depends on the two
        // of them whichever branch was drawn last.
        const bool verificando = c_.verificandoSat.value();
        const auto resultado = c_.resultadoSat.value();
        // A check in progress goes before any earlier result, so the banner doesn't show an old
        // verdict while the new one is on its way.
        if (verificando) {
            auto* fila = new QWidget;
            auto* h = new QHBoxLayout(fila);
            h->setContentsMargins(0, 4, 0, 4);
            h->addWidget(new IndicadorCircular(16, 2));
            h->addWidget(
                textoFormularioCliente(QStringLiteral(u"Verificando RFC ante listas SAT…"), "verificandoSat"),
                1);
            banner->layout()->addWidget(fila);
            banner->show();
            return;
        }
        if (!resultado) {
            banner->hide();
            return;
        }
        const auto estado = estadoBannerSat(*resultado);
        const auto colores = coloresBannerSat(estado, AppTheme::actual().oscuro);
        auto* caja = new QFrame;
        caja->setObjectName(QStringLiteral("cajaBannerSat"));
        // Exposes the state as a number on the widget, so it can be read without comparing colours
        // or texts.
        caja->setProperty("estadoSat", int(estado));
        // The selector names the box on purpose. QLabel derives from QFrame, so a plain QFrame
        // rule would also draw the border around the icon and each text inside.
        caja->setStyleSheet(
            QStringLiteral(
                "QFrame#cajaBannerSat { background: %1; border: 1px solid %2; border-radius: 10px; }")
                .arg(colores.fondo.name(), colores.borde.name()));
        auto* h = new QHBoxLayout(caja);
        h->setContentsMargins(12, 10, 12, 10);
        h->setSpacing(10);
        auto* icono = new QLabel;
        icono->setPixmap(iconoMaterial(colores.icono, colores.borde, 22).pixmap(22));
        h->addWidget(icono, 0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* t = textoFormularioCliente(tituloBannerSat(*resultado), "tituloBannerSat");
        QFont ft = t->font();
        ft.setBold(true);
        t->setFont(ft);
        textos->addWidget(t);
        const QStringList lineas = lineasBannerSat(*resultado);
        if (!lineas.isEmpty())
            textos->addWidget(textoFormularioCliente(lineas.join(u'\n'), "lineasBannerSat", true));
        h->addLayout(textos, 1);
        banner->layout()->addWidget(caja);
        banner->show();
    });
    col->addWidget(banner);

    auto* botones = new QWidget;
    auto* fila = new FilaAjustable(botones, 8, Qt::AlignLeft);
    // Creates a button, connects it and adds it to the wrapping row. It returns the pointer so
    // that the caller can disable the button while its task runs; the public preload finishes
    // within the click and has no such need.
    auto boton = [this, fila](const char* nombre, const QString& texto, const QString& icono,
                              std::function<void()> f) {
        auto* b = new QPushButton(iconoMaterial(icono, AppTheme::actual().colores.primary, 18), texto);
        b->setObjectName(QString::fromLatin1(nombre));
        connect(b, &QPushButton::clicked, this, std::move(f));
        fila->addWidget(b);
        return b;
    };
    boton("precargarPublicoGeneral", QStringLiteral(u"Precargar público en general"),
          QStringLiteral("groups"), [this] { c_.precargarPublicoGeneral(); });
    auto* constancia = boton(
        "cargarConstancia", QStringLiteral("Cargar constancia SAT (PDF)"), QStringLiteral("picture_as_pdf"),
        [this] { lanzar(c_.importarDesdeConstanciaFiscal(), kOrigenPantallaAgregarCliente); });
    auto* verificar =
        boton("verificarSat", QStringLiteral("Verificar SAT / EFOS"), QStringLiteral("verified_user"),
              [this] { lanzar(c_.verificarDatosFacturacionSat(), kOrigenPantallaAgregarCliente); });
    // Each button is disabled while its own operation is running, so a second click can't start
    // the same coroutine again. The two flags are independent: importing a certificate doesn't
    // disable the verification.
    observar(constancia, c_.importandoConstancia, [constancia](bool v) { constancia->setEnabled(!v); });
    observar(verificar, c_.verificandoSat, [verificar](bool v) { verificar->setEnabled(!v); });
    col->addWidget(botones);

    col->addWidget(campoSobreTextoCliente(
        c_.nombreFacturacionCtrl,
        opcionesCampoCliente("nombreFacturacion", QStringLiteral("Nombre a facturar (opcional)"),
                             QStringLiteral(u"Nombre / razón social receptor CFDI"), true)));
    auto opRfc =
        opcionesCampoCliente("rfcCliente", QStringLiteral("RFC"), QStringLiteral("XAXX010101000"), true);
    // An RFC has 13 characters for a person and 12 for a company, so 13 admits both. The sample in
    // the hint, XAXX010101000, uses the full length.
    opRfc.largoMaximo = 13;
    col->addWidget(campoSobreTextoCliente(c_.rfcCtrl, opRfc));

    auto* regimen = new CmbClaveSat(
        c_.regimenSeleccionado.value(), CatalogoCfdiSat::regimenesConValor(c_.regimenSeleccionado.value()),
        QStringLiteral(u"Régimen fiscal"), QStringLiteral(u"Seleccionar régimen…"),
        [this](const QString& v) { c_.regimenSeleccionado = v; });
    regimen->setObjectName(QStringLiteral("regimenFiscal"));
    auto* uso = new CmbClaveSat(c_.usoCfdiSeleccionado.value(),
                                CatalogoCfdiSat::usosConValor(c_.usoCfdiSeleccionado.value()),
                                QStringLiteral("Uso CFDI"), QStringLiteral(u"Seleccionar uso…"),
                                [this](const QString& v) { c_.usoCfdiSeleccionado = v; });
    uso->setObjectName(QStringLiteral("usoCfdi"));
    // Reacts to values set outside the combo, such as a loaded customer or a preload, and asks the
    // catalogue for the options again with the new value. When the user made the choice, the combo
    // already holds it and the comparison skips the refresh.
    observar(regimen, c_.regimenSeleccionado, [regimen](const QString& v) {
        if (regimen->valorSeleccionado() != v) regimen->actualizar(v, CatalogoCfdiSat::regimenesConValor(v));
    });
    observar(uso, c_.usoCfdiSeleccionado, [uso](const QString& v) {
        if (uso->valorSeleccionado() != v) uso->actualizar(v, CatalogoCfdiSat::usosConValor(v));
    });

    auto opCp = opcionesCampoCliente("codigoPostalFiscal", QStringLiteral("CP domicilio fiscal"),
                                     QStringLiteral(u"5 dígitos"));
    // Takes the filter slot that stays unset when mayusculas is false. It limits what can be typed
    // but doesn't require five digits: "066" is accepted here.
    opCp.filtro = soloCifrasCliente(5);
    opCp.teclado = Qt::ImhDigitsOnly;
    auto* cp = campoSobreTextoCliente(c_.codigoPostalCtrl, opCp);
    // One observer handles the three controls that change for the general public, so regimen and
    // uso must already exist at this point. That is why they are created before the postal code
    // but added to the column afterwards, in their visible order.
    observar(cp, c_.esPublicoGeneral, [cp, regimen, uso](bool publico) {
        regimen->setHabilitado(!publico);
        uso->setHabilitado(!publico);
        cp->setEtiqueta(publico ? QStringLiteral("CP domicilio fiscal (opcional)")
                                : QStringLiteral("CP domicilio fiscal"));
        cp->lineaEdicion()->setPlaceholderText(
            publico ? QStringLiteral("Se usa el C.P. de la empresa al facturar")
                    : QStringLiteral(u"5 dígitos"));
    });
    col->addWidget(regimen);
    col->addWidget(cp);
    col->addWidget(uso);

    auto opEmail =
        opcionesCampoCliente("emailCliente", QStringLiteral("Email"), QStringLiteral("cliente@ejemplo.com"));
    opEmail.teclado = Qt::ImhEmailCharactersOnly;
    opEmail.autocorregir = false;
    col->addWidget(campoSobreTextoCliente(c_.emailCtrl, opEmail));

    auto* banderas = new QHBoxLayout;
    // valor refers to a property of the controller, so the reference captured below stays good
    // after this helper returns. The comparison in the toggled handler keeps a change that came
    // from the property from being written back to it.
    auto casilla = [this, banderas](const char* nombre, const QString& texto, QProperty<bool>& valor) {
        auto* cb = new QCheckBox(texto);
        cb->setObjectName(QString::fromLatin1(nombre));
        observar(cb, valor, [cb](bool v) { cb->setChecked(v); });
        connect(cb, &QCheckBox::toggled, this, [&valor](bool v) {
            if (valor.value() != v) valor = v;
        });
        banderas->addWidget(cb);
    };
    casilla("enviarFactura", QStringLiteral("Enviar factura"), c_.enviarFactura);
    casilla("enviarVenta", QStringLiteral("Enviar venta"), c_.enviarVenta);
    banderas->addStretch(1);
    col->addLayout(banderas);

    auto* guardar = new AppButtonPrimary(
        c_.etiquetaBotonGuardar(), [this] { lanzar(c_.guardarCliente(), kOrigenPantallaAgregarCliente); },
        QStringLiteral("guardarCliente"));
    // Ties the button's busy look to guardando, which the controller owns, so the form needs no
    // saving state of its own.
    observar(guardar, c_.guardando, [guardar](bool v) { guardar->setOcupado(v); });
    col->addSpacing(8);
    col->addWidget(guardar);
    // Takes up the spare height when the window is taller than the form, keeping the fields
    // together at the top.
    col->addStretch(1);

    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("formularioCliente"));
    desplazable->setFrameShape(QFrame::NoFrame);
    // Makes the column follow the width of the viewport, so the wrapped labels reflow. With the
    // horizontal bar switched off, content wider than the viewport could not be scrolled to.
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setWidget(columna);
    v->addWidget(new AppResponsivePageBody(c_.tituloIntro(), c_.descripcionIntro(), desplazable, 920, true),
                 1);
}

} // namespace nuvra
