/*
 * Builds the company form once as a tree of widgets and keeps it in step with the controller's
 * QProperty fields. Typed text goes straight into those properties, and changes made by the
 * controller come back through observar, for a single property, or parteReactiva, for a block that
 * reads several. Buttons hold no logic of their own: they launch controller coroutines, except the
 * transfer button, which first asks in a sheet which account to send. Text fields are created once
 * and then only updated, while the company panel, the read-only note and the logo are emptied and
 * built again. Deferred callbacks go through guarded pointers.
 */
#include "modulos/datos_empresa/datos_empresa_pantalla.h"

#include "config/api_config.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_logo_empresa.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/icono_whatsapp.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/datos_empresa/datos_empresa_controller.h"
#include "modulos/datos_empresa/panel_empresas_negocio.h"
#include "modulos/mercadopago_config/piezas_terminal_mp.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValidator>

namespace nuvra {

namespace {

const QString kOrigenPantalla = QStringLiteral("DatosEmpresaPantalla");

// Lo tecleado o pegado se queda en sus cifras (si se piden) y no pasa del largo. Se aplica
// solo a lo que el usuario cambia: un valor guardado con otra forma se muestra entero.
class FiltroCapturaEmpresa : public QValidator {
public:
    // A largo of 0 means no length limit. The parent owns the filter, so it goes away together
    // with its field.
    FiltroCapturaEmpresa(bool soloDigitos, int largo, QObject* parent)
        : QValidator(parent)
        , soloDigitos_(soloDigitos)
        , largo_(largo) {}

    // Cleans instead of rejecting: it rewrites the text in place and answers Acceptable for
    // whatever arrives, so a paste with separators is trimmed down, not refused. With digits only
    // and a length of 10, "33 1234-567890" becomes "3312345678". It checks no minimum, so a
    // shorter value passes too.
    State validate(QString& entrada, int& posicion) const override {
        QString r;
        int pos = 0;
        for (int i = 0; i < entrada.size(); ++i) {
            const QChar ch = entrada.at(i);
            // Compares against ASCII 0 to 9 because QChar::isDigit would also let through digits
            // of other scripts. Skipping comes before the length check, so spaces and dashes do
            // not use up the allowed length.
            if (soloDigitos_ && !(ch >= u'0' && ch <= u'9')) continue;
            if (largo_ > 0 && r.size() >= largo_) break;
            r += ch;
            // Counts just the kept characters that stood before the cursor, so the cursor stays
            // beside the same digit. With "33 1234" and the cursor at 3, after the space, the new
            // position is 2.
            if (i < posicion) ++pos;
        }
        entrada = r;
        posicion = qMin(pos, int(r.size()));
        return Acceptable;
    }

private:
    bool soloDigitos_;
    int largo_;
};

// El glifo de WhatsApp como icono de botón.
QIcon iconoWhatsappBoton(const QColor& color) {
    // The widget is never shown: grab() paints it into a pixmap that the icon keeps, so the local
    // object can die on return. The explicit resize is needed because no layout gives it a size.
    IconoWhatsapp glifo(18, color);
    glifo.resize(18, 18);
    return QIcon(glifo.grab());
}

// The defaults restrict nothing. {true, 10} means digits only and at most ten; {false, 13} accepts
// any character up to thirteen.
struct ReglaCampoEmpresa {
    bool soloDigitos = false;
    int largo = 0;
};

// Un campo del formulario atado a su entrada del controlador.
AppTextfieldRedondeado* campoEmpresa(const QString& nombre, const QString& etiqueta, const QString& pista,
                                     QProperty<QString>& valor, QProperty<bool>& editable,
                                     ReglaCampoEmpresa regla = {}, int lineas = 1) {
    // Binds field and property in both directions. The closure keeps the address of the property,
    // so the argument must be a lasting member of the controller and not a temporary. The filter
    // comes from regla, and editable switches between reading and writing without rebuilding the
    // field.
    AppTextfieldRedondeado::Opciones op;
    op.nombre = nombre;
    op.etiqueta = etiqueta;
    op.pista = pista;
    // These fields hold literal values such as emails, RFCs and holder names, which a correction
    // by the keyboard would alter.
    op.autocorregir = false;
    // Asking for more than one line gives a field that starts at two lines and grows up to lineas;
    // the address passes 3, so it ranges from two to three.
    if (lineas > 1) {
        op.lineasMinimas = 2;
        op.lineasMaximas = lineas;
    }
    // This only suggests a numeric keypad to the input method. It does not stop letters from a
    // physical keyboard or a paste; the filter below does that.
    if (regla.soloDigitos) op.teclado = Qt::ImhDigitsOnly;
    auto* p = &valor;
    // Both directions compare before writing. Without that, each keystroke would travel to the
    // property, come back through the observer and be set again on the field being typed in.
    op.alCambiar = [p](const QString& t) {
        if (p->value() != t) *p = t;
    };
    auto* campo = new AppTextfieldRedondeado(op);
    observar(campo, valor, [campo](const QString& t) {
        if (campo->texto() != t) campo->setTexto(t);
    });
    // A filter is created only when the rule asks for something and the field has a line editor;
    // otherwise it stays null and the observer below skips it.
    QValidator* filtro = (regla.soloDigitos || regla.largo > 0) && campo->lineaEdicion()
                             ? new FiltroCapturaEmpresa(regla.soloDigitos, regla.largo, campo)
                             : nullptr;
    // The field is made read-only, not disabled, so its text can still be selected and copied. The
    // filter is detached along with the permission, which leaves a value shown in read-only mode
    // out of its reach. Both kinds of editor are handled because a field may have a line or an
    // area.
    observar(campo, editable, [campo, filtro](bool si) {
        if (auto* l = campo->lineaEdicion()) {
            l->setReadOnly(!si);
            if (filtro) l->setValidator(si ? filtro : nullptr);
        }
        if (auto* a = campo->areaEdicion()) a->setReadOnly(!si);
    });
    return campo;
}

// Un botón cuyo icono cede su lugar a un anillo girando mientras su operación corre.
QPushButton* botonConAnillo(const QString& texto, const QString& nombre, const QString& tipo,
                            const QIcon& icono, QProperty<bool>& propio) {
    // The ring sits in a layout placed inside the button itself, at its left edge. This function
    // only swaps icon and ring: it does not disable the button while the operation runs, so each
    // caller must set the enabled state.
    auto* b = piezas_mp::boton(texto, nombre, tipo);
    b->setIcon(icono);
    auto* capa = new QHBoxLayout(b);
    capa->setContentsMargins(12, 0, 0, 0);
    auto* anillo = new IndicadorCircular(16, 2, b);
    anillo->setObjectName(nombre + QStringLiteral("Anillo"));
    // On a filled button the ring takes the colour meant for content on the primary background,
    // since the button is already painted in primary.
    if (tipo == u"lleno") anillo->setColor(AppTheme::actual().colores.onPrimary);
    capa->addWidget(anillo, 0, Qt::AlignLeft | Qt::AlignVCenter);
    capa->addStretch(1);
    // The icon is captured by value so that it can be put back when the operation ends; an empty
    // QIcon removes it meanwhile, leaving the left side to the ring.
    observar(b, propio, [b, anillo, icono](bool si) {
        b->setIcon(si ? QIcon() : icono);
        anillo->setVisible(si);
    });
    return b;
}

QLabel* tituloSeccion(const QString& texto, const QString& nombre) {
    auto* l = piezas_mp::etiqueta(texto, nombre, RolTexto::tituloMediano);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Una opción de la hoja de cuentas: franja teñida con icono, título, subtítulo y flecha.
class OpcionCuentaFacturacion : public QFrame {
public:
    OpcionCuentaFacturacion(const QString& nombre, const QString& icono, const QString& titulo,
                            const QString& subtitulo, std::function<void()> alTocar)
        : alTocar_(std::move(alTocar)) {
        setObjectName(nombre);
        setCursor(Qt::PointingHandCursor);
        const auto& c = AppTheme::actual().colores;
        // The selector uses the object name so that the background and the rounded corners apply
        // to this frame only. A plain QFrame rule would also reach the labels inside, because
        // QLabel derives from QFrame.
        setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }")
                          .arg(nombre, estilos_kit::css(estilos_kit::mezclar(c.surface, c.primary, 0.08))));
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(14, 12, 14, 12);
        h->setSpacing(12);
        h->addWidget(piezas_mp::icono(icono, c.primary, 26));
        auto* v = new QVBoxLayout;
        v->setSpacing(2);
        auto* t = piezas_mp::etiqueta(titulo, nombre + QStringLiteral("Titulo"), RolTexto::tituloPequeno);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        v->addWidget(t);
        v->addWidget(piezas_mp::etiqueta(subtitulo, nombre + QStringLiteral("Subtitulo"),
                                         RolTexto::cuerpoPequeno, c.onSurfaceVariant));
        h->addLayout(v, 1);
        h->addWidget(piezas_mp::icono(QStringLiteral("chevron_right"), c.onSurfaceVariant, 22));
    }

protected:
    // Acts on release and only if the pointer is still inside, so pressing and dragging away
    // cancels the choice. An empty callback is accepted and does nothing.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alTocar_) alTocar_();
    }

private:
    std::function<void()> alTocar_;
};

} // namespace

// c_ has to be set before the body runs, because construirContenido_ reads the controller directly
// while it builds and does not check it for null. The guards appear only in code that runs later.
DatosEmpresaPantalla::DatosEmpresaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<DatosEmpresaController>()) {
    setObjectName(QStringLiteral("datosEmpresaPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Datos de empresa"), this));
    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("desplazableDatosEmpresa"));
    // Lets the content follow the width of the scroll area; without it the page would keep its own
    // size hint when the window is resized.
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidget(new AppResponsivePageBody(
        QStringLiteral("Datos de empresa"),
        QStringLiteral("Varias empresas: branding y datos fiscales CFDI por negocio."), construirContenido_(),
        920));
    raiz->addWidget(desplazable, 1);
}

// Builds the page from top to bottom and returns it without a parent; the scroll page that
// receives it takes it over. The raw pointer c serves for building and for reads made after a
// guard, while yo is what the click callbacks keep.
QWidget* DatosEmpresaPantalla::construirContenido_() {
    auto* c = c_.data();
    const auto& colores = AppTheme::actual().colores;
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(16, 12, 16, 24);
    v->setSpacing(12);

    auto* progreso = new QProgressBar;
    progreso->setObjectName(QStringLiteral("progresoDatosEmpresa"));
    // A range from 0 to 0 puts QProgressBar in its busy mode, which suits a load whose progress is
    // unknown.
    progreso->setRange(0, 0);
    progreso->setTextVisible(false);
    progreso->setFixedHeight(3);
    observar(progreso, c->cargando, [progreso](bool si) { progreso->setVisible(si); });
    v->addWidget(progreso);

    // El panel de empresas y la nota de solo lectura se rehacen con lo que leen.
    auto* panel = new QWidget;
    auto* pv = new QVBoxLayout(panel);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(12);
    v->addWidget(panel);
    QPointer<DatosEmpresaController> yo(c);
    // The closure carries both c and a guarded copy: c must not be touched until the guard has
    // been tested. The palette is copied in, so a later run does not depend on the local
    // reference, which is gone by then.
    parteReactiva(panel, [c, vivo = QPointer<DatosEmpresaController>(c), pv, yo, colores] {
        // El controlador se va con la ruta antes que la pantalla.
        if (!vivo) return;
        // Emptying first is what makes the block repeatable: without it each run would stack
        // another panel and another note below the earlier ones.
        piezas_mp::vaciar(pv);
        if (!c->empresasNegocio.value().isEmpty()) {
            PanelEmpresasNegocio::Datos d;
            d.empresas = c->empresasNegocio.value();
            d.idMostrada = c->idEmpresaEditada.value();
            d.puedeCrear = c->esAdministrador.value();
            // The panel gets the addresses of these two properties, not their values. Reading
            // nombreNuevaEmpresa here would make this block depend on it and rebuild the panel at
            // each letter typed, losing the focus of its field.
            d.nombreNueva = &c->nombreNuevaEmpresa;
            d.ocupado = &c->guardando;
            d.elegir = [yo](const Empresa& e) {
                if (yo) yo->seleccionarEmpresaParaEditar(e);
            };
            d.crear = [yo] {
                if (yo) lanzar(yo->crearNuevaEmpresa(), kOrigenPantalla);
            };
            pv->addWidget(new PanelEmpresasNegocio(std::move(d)));
        }
        // The note depends on puedeEditar alone, so it appears even when the business has no
        // companies listed and the panel is left out.
        if (!c->puedeEditar.value()) {
            auto* nota = new QFrame;
            nota->setObjectName(QStringLiteral("notaSoloLectura"));
            nota->setStyleSheet(
                QStringLiteral("QFrame#notaSoloLectura { background: %1; border-radius: 12px; }")
                    .arg(estilos_kit::css(colores.surfaceContainerHigh)));
            auto* h = new QHBoxLayout(nota);
            h->setContentsMargins(12, 10, 12, 10);
            h->setSpacing(10);
            h->addWidget(piezas_mp::icono(QStringLiteral("info"), colores.primary, 22), 0, Qt::AlignTop);
            // With no known role the sentence still reads well: it becomes "Tu usuario (tu rol)
            // solo puede consultar estos datos".
            const QString rol =
                c->rolUsuario.value().isEmpty() ? QStringLiteral("tu rol") : c->rolUsuario.value();
            h->addWidget(
                piezas_mp::etiqueta(QStringLiteral("Tu usuario (") + rol +
                                        QStringLiteral(") solo puede consultar estos datos. Para editarlos, "
                                                       u"inicia sesión como administrador."),
                                    QStringLiteral("textoSoloLectura")),
                1);
            pv->addWidget(nota);
        }
    });

    // El logo.
    auto* cajaLogo = new QWidget;
    cajaLogo->setObjectName(QStringLiteral("cajaLogoEmpresa"));
    // The box has a fixed size so that changing between the icon and the image does not shift the
    // form below.
    cajaLogo->setFixedSize(112, 112);
    auto* cl = new QVBoxLayout(cajaLogo);
    cl->setContentsMargins(0, 0, 0, 0);
    parteReactiva(cajaLogo, [c, vivo = QPointer<DatosEmpresaController>(c), cl, colores] {
        // El controlador se va con la ruta antes que la pantalla.
        if (!vivo) return;
        piezas_mp::vaciar(cl);
        const QString url = c->urlLogo.value();
        // A company without a logo gets the generic icon and the run ends here, so no image widget
        // is created for an empty address.
        if (url.isEmpty()) {
            cl->addWidget(piezas_mp::icono(QStringLiteral("business"), colores.onSurfaceVariant, 112));
            return;
        }
        auto* logo =
            new AppLogoEmpresa(int(c->idEmpresaEditada.value()), url, 112, 112,
                               piezas_mp::icono(QStringLiteral("broken_image"), colores.onSurfaceVariant, 64),
                               AppLogoEmpresa::Ajuste::cubrir);
        logo->setObjectName(QStringLiteral("logoEmpresa"));
        cl->addWidget(logo);
    });
    auto* filaLogo = new QVBoxLayout;
    filaLogo->setSpacing(8);
    filaLogo->addWidget(cajaLogo, 0, Qt::AlignHCenter);
    auto* cargarLogo = botonConAnillo(
        QStringLiteral("Cargar logotipo"), QStringLiteral("btnCargarLogo"), QStringLiteral("contorno"),
        iconoMaterial(QStringLiteral("upload"), colores.primary, 18), c->subiendoLogo);
    connect(cargarLogo, &QPushButton::clicked, this, [yo] {
        if (yo) lanzar(yo->seleccionarLogoGaleria(), kOrigenPantalla);
    });
    parteReactiva(cargarLogo, [c, vivo = QPointer<DatosEmpresaController>(c), cargarLogo] {
        // El controlador se va con la ruta antes que la pantalla.
        if (!vivo) return;
        // Needs both the permission and no upload in progress. The ring only shows that work is
        // going on; this line is what prevents a second click from starting another upload.
        cargarLogo->setEnabled(c->puedeEditar.value() && !c->subiendoLogo.value());
    });
    filaLogo->addWidget(cargarLogo, 0, Qt::AlignHCenter);
    v->addLayout(filaLogo);

    auto& ed = c->puedeEditar;
    v->addWidget(campoEmpresa(QStringLiteral("txtNombreEmpresa"), QStringLiteral("Nombre *"),
                              QStringLiteral("Nombre comercial"), c->nombre, ed));
    // The empty rule is written out only to reach the last argument, the maximum number of lines.
    v->addWidget(campoEmpresa(QStringLiteral("txtDireccionEmpresa"), QStringLiteral(u"Dirección"),
                              QStringLiteral("Calle, ciudad, estado"), c->direccion, ed, {}, 3));
    v->addWidget(campoEmpresa(QStringLiteral("txtTelefonoEmpresa"), QStringLiteral(u"Teléfono"),
                              QStringLiteral(u"10 dígitos (ej. 3312345678) o vacío"), c->telefono, ed,
                              {true, 10}));
    v->addWidget(campoEmpresa(QStringLiteral("txtEmailEmpresa"), QStringLiteral("Email"),
                              QStringLiteral("contacto@tuempresa.mx"), c->email, ed));
    v->addWidget(campoEmpresa(QStringLiteral("txtWebEmpresa"), QStringLiteral("Sitio web"),
                              QStringLiteral("https://www.tuempresa.mx"), c->web, ed));

    // A row of the table that describes one bank account, so both accounts share the same building
    // loop. The rows are local, but they point at properties of the controller, and those are what
    // the fields stay bound to after the table is gone.
    struct Cuenta {
        const char* sufijo;
        QString titulo;
        QString linea;
        QString pistaTitular;
        QString pistaRfc;
        QProperty<QString>* banco;
        QProperty<QString>* titular;
        QProperty<QString>* clabe;
        QProperty<QString>* cuenta;
        QProperty<QString>* rfc;
    };
    const Cuenta cuentas[] = {
        {"Normal", QStringLiteral("Cuenta bancaria normal"),
         QStringLiteral("Datos para transferencias sin factura fiscal."),
         QStringLiteral("Beneficiario / titular"), QStringLiteral("RFC (opcional)"), &c->bancoNormal,
         &c->titularNormal, &c->clabeNormal, &c->cuentaNormal, &c->rfcNormal},
        {"Fiscal", QStringLiteral("Cuenta bancaria fiscal"),
         QStringLiteral(u"Datos para transferencias con factura / razón social."),
         QStringLiteral(u"Razón social / titular"), QStringLiteral("RFC (recomendado)"), &c->bancoFiscal,
         &c->titularFiscal, &c->clabeFiscal, &c->cuentaFiscal, &c->rfcFiscal},
    };
    for (const Cuenta& k : cuentas) {
        // The suffix makes the object names distinct: with "Fiscal" the fields become
        // txtBancoFiscal, txtClabeFiscal and so on. Changing a suffix renames the widgets for any
        // style or lookup that uses those names.
        const QString s = QString::fromLatin1(k.sufijo);
        v->addSpacing(4);
        v->addWidget(tituloSeccion(k.titulo, QStringLiteral("tituloCuenta") + s));
        v->addWidget(piezas_mp::etiqueta(k.linea, QStringLiteral("lineaCuenta") + s, RolTexto::cuerpoPequeno,
                                         colores.onSurfaceVariant));
        v->addWidget(campoEmpresa(QStringLiteral("txtBanco") + s, QStringLiteral("Banco"),
                                  QStringLiteral("Nombre del banco"), *k.banco, ed));
        v->addWidget(campoEmpresa(QStringLiteral("txtTitular") + s, QStringLiteral("Titular"), k.pistaTitular,
                                  *k.titular, ed));
        // The limit is a maximum: a CLABE has 18 digits, but 12 typed digits are also accepted
        // here. The account number below has no rule, so it takes free text.
        v->addWidget(campoEmpresa(QStringLiteral("txtClabe") + s, QStringLiteral("CLABE"),
                                  QStringLiteral(u"18 dígitos"), *k.clabe, ed, {true, 18}));
        v->addWidget(campoEmpresa(QStringLiteral("txtCuenta") + s, QStringLiteral("Cuenta"),
                                  QStringLiteral(u"Número de cuenta (opcional)"), *k.cuenta, ed));
        // Thirteen characters cover both RFC forms: 13 for a person and 12 for a company. Letters
        // are allowed, so only the length is cut.
        v->addWidget(campoEmpresa(QStringLiteral("txtRfc") + s, QStringLiteral("RFC"), k.pistaRfc, *k.rfc, ed,
                                  {false, 13}));
    }

    auto* enviar =
        botonConAnillo(QStringLiteral("Enviar datos de transferencia"), QStringLiteral("btnEnviarDatos"),
                       QStringLiteral("contorno"), iconoWhatsappBoton(colores.primary), c->enviandoDatos);
    // Only a sending in progress disables this button. It does not look at puedeEditar, so on this
    // screen a user who can only read may still press it.
    observar(enviar, c->enviandoDatos, [enviar](bool si) { enviar->setEnabled(!si); });
    // Here the screen is guarded and not the controller, because the coroutine launched belongs to
    // the screen: it has to open the account sheet over it first.
    QPointer<DatosEmpresaPantalla> pantalla(this);
    connect(enviar, &QPushButton::clicked, this, [pantalla] {
        if (pantalla) lanzar(pantalla->enviarDatosFacturacion_(), kOrigenPantalla);
    });
    v->addSpacing(4);
    v->addWidget(enviar);

    v->addSpacing(8);
    v->addWidget(construirFacturacion_());

    // Las acciones: solo quien puede editar.
    auto* acciones = new QWidget;
    acciones->setObjectName(QStringLiteral("accionesDatosEmpresa"));
    auto* ah = new QHBoxLayout(acciones);
    ah->setContentsMargins(0, 8, 0, 0);
    ah->setSpacing(8);
    ah->addStretch(1);
    auto* probar = botonConAnillo(QStringLiteral(u"Probar conexión API"), QStringLiteral("btnProbarConexion"),
                                  QStringLiteral("contorno"),
                                  iconoMaterial(QStringLiteral("wifi_tethering"), colores.primary, 18),
                                  c->probandoConexion);
    connect(probar, &QPushButton::clicked, this, [yo] {
        if (yo) lanzar(yo->probarConexionFacturacion(), kOrigenPantalla);
    });
    auto* guardar = botonConAnillo(
        QStringLiteral("Guardar datos"), QStringLiteral("btnGuardarDatosEmpresa"), QStringLiteral("lleno"),
        iconoMaterial(QStringLiteral("save"), colores.onPrimary, 18), c->guardando);
    connect(guardar, &QPushButton::clicked, this, [yo] {
        if (yo) lanzar(yo->guardar(), kOrigenPantalla);
    });
    ah->addWidget(probar);
    ah->addWidget(guardar);
    // Visibility and availability are decided together for both buttons. The test button sits
    // inside the row, so it needs puedeEditar for the row and esAdministrador for itself; either
    // one alone does not show it.
    parteReactiva(acciones, [c, vivo = QPointer<DatosEmpresaController>(c), acciones, probar, guardar] {
        // El controlador se va con la ruta antes que la pantalla.
        if (!vivo) return;
        acciones->setVisible(c->puedeEditar.value());
        probar->setVisible(c->esAdministrador.value());
        // Saving and testing exclude each other: while one runs both buttons are off, so a test
        // cannot start in the middle of a save, nor a save during a test.
        const bool libre = !c->guardando.value() && !c->probandoConexion.value();
        probar->setEnabled(libre);
        guardar->setEnabled(libre);
    });
    v->addWidget(acciones);
    // Takes up the spare height, so a tall window does not spread the fields apart.
    v->addStretch(1);
    return w;
}

// Builds the invoicing section with two alternative credential blocks, one to type in and one to
// read. Both exist from the start and the last reactive block shows the one that fits the role, so
// a change of role does not destroy the input fields.
QWidget* DatosEmpresaPantalla::construirFacturacion_() {
    auto* c = c_.data();
    const auto& colores = AppTheme::actual().colores;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("seccionFacturacion"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    v->addWidget(
        tituloSeccion(QStringLiteral(u"Facturación CFDI (API)"), QStringLiteral("tituloFacturacion")));
    v->addWidget(piezas_mp::etiqueta(
        QStringLiteral(
            u"Credenciales y serie CFDI de esta empresa (emisor). Si aún no están configuradas, al timbrar "
            u"se usa temporalmente la empresa base (solo lectura)."),
        QStringLiteral("explicacionFacturacion"), RolTexto::cuerpoPequeno, colores.onSurfaceVariant));

    // La tarjeta de estado: verde oscuro lista, ámbar oscuro sin configurar; texto blanco.
    auto* estado = new QFrame;
    estado->setObjectName(QStringLiteral("estadoFacturacion"));
    auto* ev = new QVBoxLayout(estado);
    ev->setContentsMargins(14, 12, 14, 12);
    ev->setSpacing(4);
    auto* estadoTitulo = piezas_mp::etiqueta({}, QStringLiteral("estadoFacturacionTitulo"),
                                             RolTexto::tituloPequeno, QColor(Qt::white));
    auto* estadoServicio = piezas_mp::etiqueta({}, QStringLiteral("estadoFacturacionServicio"),
                                               RolTexto::cuerpoPequeno, QColor(Qt::white), true);
    auto* estadoLlave = piezas_mp::etiqueta({}, QStringLiteral("estadoFacturacionLlave"),
                                            RolTexto::cuerpoPequeno, QColor(Qt::white));
    ev->addWidget(estadoTitulo);
    ev->addWidget(estadoServicio);
    ev->addWidget(estadoLlave);
    parteReactiva(estado, [c, vivo = QPointer<DatosEmpresaController>(c), estado, estadoTitulo,
                           estadoServicio, estadoLlave] {
        // El controlador se va con la ruta antes que la pantalla.
        if (!vivo) return;
        const bool lista = c->facturacionConfigurada.value();
        estado->setStyleSheet(
            QStringLiteral("QFrame#estadoFacturacion { background: %1; border-radius: 12px; }")
                .arg(lista ? QStringLiteral("#1B5E20") : QStringLiteral("#8A5300")));
        estadoTitulo->setText(lista ? QStringLiteral("API lista para timbrar")
                                    : QStringLiteral("Falta configurar API Key y secret"));
        // The address is trimmed before the check, so one made only of spaces hides the line
        // instead of leaving a bare "Servicio: ".
        const QString url = c->urlServicioFacturacion.value().trimmed();
        estadoServicio->setText(QStringLiteral("Servicio: ") + url);
        estadoServicio->setVisible(!url.isEmpty());
        // This call reads both the chosen environment and the current key, so the card also
        // follows a change of environment, not only a change of configuration.
        estadoLlave->setText(c->prefijoApiKeyAmbiente());
    });
    v->addWidget(estado);

    auto etiquetaCombo = [](const QString& texto, const QString& nombre) {
        return piezas_mp::etiqueta(texto, nombre, RolTexto::etiquetaGrande);
    };
    v->addWidget(etiquetaCombo(QStringLiteral("Ambiente API"), QStringLiteral("etiquetaAmbiente")));
    auto* ambiente = new QComboBox;
    ambiente->setObjectName(QStringLiteral("cmbAmbienteFacturacion"));
    // Each entry carries the controller's constant as its data, and both the lookup and the choice
    // go through that data. The visible text can change without affecting what is stored.
    ambiente->addItem(QStringLiteral("POS pruebas (TEST)"), DatosEmpresaController::ambienteSandbox);
    ambiente->addItem(QStringLiteral(u"POS producción"), DatosEmpresaController::ambienteProduccion);
    QPointer<DatosEmpresaController> yo(c);
    parteReactiva(ambiente, [c, vivo = QPointer<DatosEmpresaController>(c), ambiente] {
        // El controlador se va con la ruta antes que la pantalla.
        if (!vivo) return;
        const QSignalBlocker bloqueo(ambiente);
        // findData gives -1 for a value it does not know, and qMax turns that into 0, so the first
        // entry is displayed. This affects the display only: the property keeps its value.
        ambiente->setCurrentIndex(qMax(0, ambiente->findData(c->ambienteFacturacion.value())));
        ambiente->setEnabled(c->esAdministrador.value());
    });
    // activated fires only when the user picks an entry, not when the index is set by code, so the
    // update above cannot loop back into the controller.
    connect(ambiente, &QComboBox::activated, ambiente, [yo, ambiente](int i) {
        if (yo) yo->elegirAmbiente(ambiente->itemData(i).toString());
    });
    v->addWidget(ambiente);

    v->addWidget(campoEmpresa(QStringLiteral("txtSerieFactura"), QStringLiteral("Serie de factura"),
                              QStringLiteral("Ej. A"), c->serieFactura, c->puedeEditar));

    v->addWidget(
        etiquetaCombo(QStringLiteral("Forma de pago SAT por defecto"), QStringLiteral("etiquetaFormaPago")));
    auto* forma = new QComboBox;
    forma->setObjectName(QStringLiteral("cmbFormaPagoSat"));
    parteReactiva(forma, [c, vivo = QPointer<DatosEmpresaController>(c), forma] {
        // El controlador se va con la ruta antes que la pantalla.
        if (!vivo) return;
        // Clearing and refilling a combo changes its current index several times; the blocker
        // keeps those intermediate states from being announced as changes.
        const QSignalBlocker bloqueo(forma);
        forma->clear();
        for (const auto& f : DatosEmpresaController::formasPagoSat())
            forma->addItem(f.texto, f.valor);
        // Una forma guardada fuera de las cuatro se muestra tal cual y vuelve igual al guardar.
        const QString actual = c->formaPagoSat.value();
        // The value is added before the selection is made, so the search on the next line is bound
        // to find it and the combo is not left without a selection.
        if (forma->findData(actual) < 0) forma->addItem(actual, actual);
        forma->setCurrentIndex(forma->findData(actual));
        forma->setEnabled(c->puedeEditar.value());
    });
    connect(forma, &QComboBox::activated, forma, [yo, forma](int i) {
        if (yo) yo->formaPagoSat = forma->itemData(i).toString();
    });
    v->addWidget(forma);

    // Los administradores teclean las credenciales; los campos no se rehacen nunca, así lo
    // tecleado solo vive en el controlador.
    auto* admin = new QWidget;
    admin->setObjectName(QStringLiteral("credencialesAdmin"));
    auto* av = new QVBoxLayout(admin);
    av->setContentsMargins(0, 0, 0, 0);
    av->setSpacing(10);
    // Like campoEmpresa, but with hidden text and no filter. The label starts empty because it
    // names the environment, and the block below sets it. The observer matters here: when the
    // controller empties the property, it also wipes what is visible in the field.
    auto campoSecreto = [](const QString& nombre, QProperty<QString>& valor) {
        AppTextfieldRedondeado::Opciones op;
        op.nombre = nombre;
        op.etiqueta = QString();
        op.oculto = true;
        op.autocorregir = false;
        auto* p = &valor;
        op.alCambiar = [p](const QString& t) {
            if (p->value() != t) *p = t;
        };
        auto* campo = new AppTextfieldRedondeado(op);
        observar(campo, valor, [campo](const QString& t) {
            if (campo->texto() != t) campo->setTexto(t);
        });
        return campo;
    };
    auto* llave = campoSecreto(QStringLiteral("txtApiKeyFacturacion"), c->apiKeyNueva);
    auto* secreto = campoSecreto(QStringLiteral("txtSigningSecretFacturacion"), c->secretNuevo);
    av->addWidget(llave);
    av->addWidget(secreto);
    // Touches only label, hint and read-only state, never the text, so changing the environment
    // does not erase a credential being typed.
    parteReactiva(admin, [c, vivo = QPointer<DatosEmpresaController>(c), llave, secreto] {
        // El controlador se va con la ruta antes que la pantalla.
        if (!vivo) return;
        const QString etiqueta = c->etiquetaPosAmbiente();
        const bool ocupado = c->guardando.value();
        // Chooses between two hints. For an environment label L and a current value M it gives
        // "Actual L: M"; with no current value it shows L, the expected prefix and the advice to
        // leave the field empty. Being a hint and not text, the current value cannot be sent back
        // as if it had been typed.
        const auto pista = [&etiqueta](const QString& actual, const QString& prefijo) {
            if (!actual.isEmpty())
                return QStringLiteral("Actual ") + etiqueta + QStringLiteral(": ") + actual;
            return etiqueta + QStringLiteral(u" — ") + prefijo +
                   QStringLiteral(u"… (dejar vacío para no cambiar)");
        };
        llave->setEtiqueta(QStringLiteral("API Key (") + etiqueta + QLatin1Char(')'));
        llave->lineaEdicion()->setPlaceholderText(
            pista(c->apiKeyActual.value(), ApiConfig::prefijoApiKeyFacturacion()));
        // Locked while a save runs, so the fields do not change under it; the secret below follows
        // the same rule.
        llave->lineaEdicion()->setReadOnly(ocupado);
        secreto->setEtiqueta(QStringLiteral("Signing secret (") + etiqueta + QLatin1Char(')'));
        secreto->lineaEdicion()->setPlaceholderText(
            pista(c->secretActual.value(), ApiConfig::prefijoSigningSecretFacturacion()));
        secreto->lineaEdicion()->setReadOnly(ocupado);
    });
    auto* quitar = piezas_mp::boton(QStringLiteral("Quitar credenciales guardadas en BD"),
                                    QStringLiteral("btnQuitarCredenciales"), QStringLiteral("texto"));
    observar(quitar, c->guardando, [quitar](bool si) { quitar->setEnabled(!si); });
    connect(quitar, &QPushButton::clicked, quitar, [yo] {
        if (yo) lanzar(yo->borrarCredencialesFacturacion(), kOrigenPantalla);
    });
    av->addWidget(quitar, 0, Qt::AlignLeft);
    v->addWidget(admin);

    auto* lectura = new QWidget;
    lectura->setObjectName(QStringLiteral("credencialesLectura"));
    auto* lv = new QVBoxLayout(lectura);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(4);
    lv->addWidget(piezas_mp::etiqueta(QStringLiteral("Credenciales API (solo administrador)"),
                                      QStringLiteral("credencialesSoloAdmin"), RolTexto::etiquetaGrande));
    auto* lineaLlave = piezas_mp::etiqueta({}, QStringLiteral("lecturaLlave"), RolTexto::cuerpoPequeno,
                                           colores.onSurfaceVariant);
    auto* lineaSecreto = piezas_mp::etiqueta({}, QStringLiteral("lecturaSecreto"), RolTexto::cuerpoPequeno,
                                             colores.onSurfaceVariant);
    lv->addWidget(lineaLlave);
    lv->addWidget(lineaSecreto);
    v->addWidget(lectura);
    // Shows exactly one of the two blocks, since both visibilities come from the same flag with
    // opposite signs. Each reading line hides itself when its value is empty, so the
    // non-administrator does not see a label with nothing after it.
    parteReactiva(lectura,
                  [c, vivo = QPointer<DatosEmpresaController>(c), admin, lectura, lineaLlave, lineaSecreto] {
                      // El controlador se va con la ruta antes que la pantalla.
                      if (!vivo) return;
                      const bool esAdmin = c->esAdministrador.value();
                      admin->setVisible(esAdmin);
                      lectura->setVisible(!esAdmin);
                      lineaLlave->setText(c->prefijoApiKeyAmbiente());
                      lineaLlave->setVisible(!c->apiKeyActual.value().isEmpty());
                      lineaSecreto->setText(QStringLiteral("Secret: ") + c->secretActual.value());
                      lineaSecreto->setVisible(!c->secretActual.value().isEmpty());
                  });
    return w;
}

// Builds only the content of the sheet and returns it without a parent, so the caller must place
// it in a container that owns it. It does not close anything: it just reports the chosen account
// through elegir.
QWidget* DatosEmpresaPantalla::contenidoHojaCuentas(std::function<void(TipoCuentaFacturacion)> elegir) {
    const auto& colores = AppTheme::actual().colores;
    auto* contenido = new QWidget;
    contenido->setObjectName(QStringLiteral("hojaCuentaFacturacion"));
    auto* v = new QVBoxLayout(contenido);
    v->setContentsMargins(16, 4, 16, 8);
    v->setSpacing(10);
    v->addWidget(tituloSeccion(QStringLiteral("Enviar por WhatsApp"), QStringLiteral("tituloHojaCuenta")));
    v->addWidget(piezas_mp::etiqueta(QStringLiteral(u"Elige qué cuenta va en el PDF"),
                                     QStringLiteral("lineaHojaCuenta"), RolTexto::cuerpoMediano,
                                     colores.onSurfaceVariant));
    // Makes one callback per option, each holding its own copy of elegir and of the account type,
    // because they run after this function has returned. An empty elegir is tolerated, so the
    // content can be built on its own.
    auto opcion = [elegir](TipoCuentaFacturacion t) {
        return [elegir, t] {
            if (elegir) elegir(t);
        };
    };
    v->addWidget(new OpcionCuentaFacturacion(
        QStringLiteral("opcionCuentaPersonal"), QStringLiteral("account_balance_wallet"),
        QStringLiteral("Cuenta personal"), QStringLiteral("Transferencias sin factura fiscal"),
        opcion(TipoCuentaFacturacion::personal)));
    v->addWidget(new OpcionCuentaFacturacion(
        QStringLiteral("opcionCuentaFiscal"), QStringLiteral("receipt_long"), QStringLiteral("Cuenta fiscal"),
        QStringLiteral(u"Transferencias con factura / razón social"), opcion(TipoCuentaFacturacion::fiscal)));
    return contenido;
}

// Opens the sheet over the window of contexto and waits for the choice. The result is nullopt when
// there is no window to cover or when the sheet closes without an account chosen, so callers treat
// both cases as a cancellation.
QCoro::Task<std::optional<TipoCuentaFacturacion>>
DatosEmpresaPantalla::elegirCuentaFacturacion(QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    // Solves a circular need: the content wants the sheet to close it, and the sheet wants the
    // content to exist. The callback keeps a shared, still empty pointer that is filled once the
    // sheet is created. Being a QPointer, it turns null if the sheet is destroyed, and a late tap
    // then does nothing.
    auto hoja = std::make_shared<QPointer<HojaChipCinta>>();
    QWidget* contenido = contenidoHojaCuentas([hoja](TipoCuentaFacturacion t) {
        if (*hoja) (*hoja)->cerrarCon(std::any(t));
    });
    *hoja = new HojaChipCinta(ventana, contenido, 0.9);
    const std::any r = co_await DialogoKit::abrirYEsperar(hoja->data());
    // The pointer form of any_cast returns null for an empty result or one of another type, where
    // the value form would throw. The type stored by cerrarCon must stay TipoCuentaFacturacion, or
    // each choice would be taken as a cancellation.
    if (const auto* t = std::any_cast<TipoCuentaFacturacion>(&r)) co_return *t;
    co_return std::nullopt;
}

QCoro::Task<> DatosEmpresaPantalla::enviarDatosFacturacion_() {
    const std::optional<TipoCuentaFacturacion> tipo = co_await elegirCuentaFacturacion(this);
    // c_ is checked after the wait, not before, because the sheet may stay open for a long time
    // and the controller may be gone when it closes. Cancelling ends here without a message.
    if (!tipo || !c_) co_return;
    co_await c_->enviarDatosFacturacionPorWhatsApp(*tipo);
}

} // namespace nuvra
