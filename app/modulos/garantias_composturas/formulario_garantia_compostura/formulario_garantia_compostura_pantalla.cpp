/*
 * Builds the form's widgets and keeps them in step with the controller. User input is written to
 * the controller's properties or linked texts, and two reactive redraws carry the properties back
 * to the widgets, so the screen holds no form data of its own. One redraw covers the simple fields
 * and the loading state, the other refills the supplier and customer lists. The widgets have to
 * exist before the redraws are set up, since both use them without checking.
 */
#include "modulos/garantias_composturas/formulario_garantia_compostura/formulario_garantia_compostura_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_fila.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/partes_formulario.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/texto_editable.h"
#include "modulos/garantias_composturas/formulario_garantia_compostura/formulario_garantia_compostura_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaFormularioGarantia = QStringLiteral(u"Formulario garantía/compostura");

// Builds a multi-line field linked to a controller text. The height is fixed from the font: with a
// line spacing of 16, two rows give 16 * 2 + 20 = 52 pixels, and longer text scrolls inside.
QPlainTextEdit* areaGarantia(const QString& nombre, int renglones, TextoEditable& texto) {
    auto* area = new QPlainTextEdit;
    area->setObjectName(nombre);
    // Without this, Tab would insert a tab character instead of moving to the next field.
    area->setTabChangesFocus(true);
    const int alto = QFontMetrics(area->font()).lineSpacing() * renglones + 20;
    area->setFixedHeight(alto);
    enlazarArea(area, texto);
    return area;
}

void agregarOpcion(QComboBox* combo, const QString& etiqueta, const QVariant& valor) {
    combo->addItem(etiqueta, valor);
}

// Muestra el valor si está entre las opciones; si no, ninguna (o la primera, si `primera`).
void mostrarValor(QComboBox* combo, const QVariant& valor, bool primera) {
    // An invalid value skips the search and is handled like a value that was not found, so it
    // selects index 0 or nothing depending on primera.
    const int i = valor.isValid() ? combo->findData(valor) : -1;
    combo->setCurrentIndex(i >= 0 ? i : (primera ? 0 : -1));
}

} // namespace

FormularioGarantiaComposturaPantalla::FormularioGarantiaComposturaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<FormularioGarantiaComposturaController>()) {
    setObjectName(QStringLiteral("formularioGarantiaComposturaPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // The title is chosen once and does not react to later changes, so the controller must already
    // have read its id when the screen is built.
    raiz->addWidget(new AppTituloAppbar(c_.editando() ? QStringLiteral(u"Editar garantía/compostura")
                                                      : QStringLiteral(u"Nueva garantía/compostura"),
                                        this));
    pila_ = pilaCargandoYFormulario(QStringLiteral("cargandoGarantia"),
                                    QStringLiteral("desplazaFormularioGarantia"),
                                    [this] { return construirFormulario_(); });
    raiz->addWidget(pila_, 1);

    // The redraws are separate so that a change of type, date or cargando does not empty and
    // refill the two catalog lists. A value read in the wrong one would bring that work back.
    parteReactiva(this, [this] { redibujar_(); });
    parteReactiva(this, [this] { redibujarCatalogos_(); });
}

FormularioGarantiaComposturaPantalla::~FormularioGarantiaComposturaPantalla() = default;

// Builds a date button out of a title, a value and an icon. The value stays for redibujar_ to fill
// in, so a new date row also needs its own line there.
QPushButton* FormularioGarantiaComposturaPantalla::filaFecha_(const QString& nombre, const QString& titulo,
                                                              const QString& icono) {
    auto* fila = new BotonFila;
    fila->setObjectName(nombre);
    fila->setProperty("tipo", QStringLiteral("contorno"));
    fila->setCursor(Qt::PointingHandCursor);
    auto* distribucion = new QHBoxLayout(fila);
    distribucion->setContentsMargins(12, 8, 12, 8);
    distribucion->setSpacing(12);
    const TituloYValor textos = agregarTituloYValor(distribucion, titulo);
    auto* imagen = new QLabel;
    imagen->setFixedSize(20, 20);
    // The colour is baked into the pixmap, so a theme change needs a new one. The lambda copies
    // the label pointer and the icon name because it runs again long after this method has
    // returned.
    const auto pintarIcono = [imagen, icono] {
        imagen->setPixmap(iconoMaterial(icono, AppTheme::actual().colores.primary, 20).pixmap(20, 20));
    };
    pintarIcono();
    alCambiarTema(imagen, pintarIcono);
    distribucion->addWidget(imagen);
    // The labels cover most of the button; letting mouse events through makes a click on the text
    // or the icon count as a click on the row.
    for (QLabel* l : {textos.titulo, textos.valor})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    imagen->setAttribute(Qt::WA_TransparentForMouseEvents);
    return fila;
}

// Creates the widgets that both redraws use, and returns the form inside a centring container.
// Selections are left to the redraws, so nothing is preselected from the controller here.
QWidget* FormularioGarantiaComposturaPantalla::construirFormulario_() {
    auto* forma = new QWidget;
    forma->setObjectName(QStringLiteral("formaGarantia"));
    forma->setMaximumWidth(720);
    auto* columna = new QVBoxLayout(forma);
    columna->setContentsMargins(16, 12, 16, 24);
    columna->setSpacing(6);
    const auto renglon = [columna](const QString& titulo, QWidget* campo) {
        columna->addWidget(etiquetaCampoFormulario(titulo));
        columna->addWidget(campo);
        columna->addSpacing(6);
    };

    tipo_ = new QComboBox;
    tipo_->setObjectName(QStringLiteral("tipo"));
    agregarOpcion(tipo_, QStringLiteral(u"Garantía"), QStringLiteral("GARANTIA"));
    agregarOpcion(tipo_, QStringLiteral("Compostura"), QStringLiteral("COMPOSTURA"));
    // activated is emitted only when the user chooses, not when setCurrentIndex is called, so
    // redrawing the combo does not write back to the controller. The other combos rely on this
    // too.
    connect(tipo_, &QComboBox::activated, this, [this](int i) { c_.tipo = tipo_->itemData(i).toString(); });
    renglon(QStringLiteral("Tipo *"), tipo_);

    fechaEnvio_ = filaFecha_(QStringLiteral("fechaEnvio"), QStringLiteral(u"Fecha de envío *"),
                             QStringLiteral("calendar_month"));
    connect(fechaEnvio_, &QPushButton::clicked, this, [this] {
        // The property is passed by reference and the calendar fills it in later; the row's text
        // then changes through redibujar_, not here.
        lanzar(c_.elegirFecha(c_.fechaEnvio, QStringLiteral(u"Fecha de envío")),
               kOrigenPantallaFormularioGarantia);
    });
    columna->addWidget(fechaEnvio_);
    fechaAprox_ = filaFecha_(QStringLiteral("fechaAproxEntrega"), QStringLiteral("Fecha aprox. de entrega"),
                             QStringLiteral("event"));
    connect(fechaAprox_, &QPushButton::clicked, this, [this] {
        lanzar(c_.elegirFecha(c_.fechaAproxEntrega, QStringLiteral("Fecha aproximada")),
               kOrigenPantallaFormularioGarantia);
    });
    columna->addWidget(fechaAprox_);
    fechaReal_ = filaFecha_(QStringLiteral("fechaEntregaReal"), QStringLiteral("Fecha real de entrega"),
                            QStringLiteral("event_available"));
    connect(fechaReal_, &QPushButton::clicked, this, [this] {
        lanzar(c_.elegirFecha(c_.fechaEntregaReal, QStringLiteral("Fecha real de entrega")),
               kOrigenPantallaFormularioGarantia);
    });
    columna->addWidget(fechaReal_);

    proveedor_ = new QComboBox;
    proveedor_->setObjectName(QStringLiteral("proveedor"));
    proveedor_->setPlaceholderText(QStringLiteral(u"Elige el proveedor"));
    // Ids are stored in the items as qint64 and read back as the same type; redibujarCatalogos_
    // also searches for them that way.
    connect(proveedor_, &QComboBox::activated, this,
            [this](int i) { c_.idProveedor = proveedor_->itemData(i).value<qint64>(); });
    renglon(QStringLiteral("Proveedor *"), proveedor_);
    cliente_ = new QComboBox;
    cliente_->setObjectName(QStringLiteral("cliente"));
    connect(cliente_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = cliente_->itemData(i);
        // The "Sin cliente" item carries an invalid QVariant, which becomes an empty customer;
        // converting it directly would give id 0.
        c_.idCliente = v.isValid() ? std::optional<qint64>(v.value<qint64>()) : std::nullopt;
    });
    renglon(QStringLiteral("Cliente (opcional)"), cliente_);

    equipo_ = areaGarantia(QStringLiteral("equipo"), 2, c_.equipoCtrl);
    renglon(QStringLiteral(u"Equipo / descripción *"), equipo_);
    numeroSerie_ = new QLineEdit;
    numeroSerie_->setObjectName(QStringLiteral("numeroSerie"));
    enlazarLinea(numeroSerie_, c_.numeroSerieCtrl);
    renglon(QStringLiteral(u"Número de serie"), numeroSerie_);
    folioGuia_ = new QLineEdit;
    folioGuia_->setObjectName(QStringLiteral("folioGuia"));
    enlazarLinea(folioGuia_, c_.folioGuiaCtrl);
    renglon(QStringLiteral(u"Folio / guía del proveedor"), folioGuia_);

    auto* corto = new QWidget;
    auto* filaSwitch = new QHBoxLayout(corto);
    filaSwitch->setContentsMargins(0, 4, 0, 4);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    textos->addWidget(etiquetaCampoFormulario(QStringLiteral(u"¿Tendrá corto?")));
    auto* segunda = new QLabel(QStringLiteral(u"Equipo de préstamo mientras está en taller"));
    segunda->setProperty("estiloTexto", nombreRolTexto(RolTexto::cuerpoPequeno));
    segunda->setWordWrap(true);
    textos->addWidget(segunda);
    filaSwitch->addLayout(textos, 1);
    tieneCorto_ = new QCheckBox;
    tieneCorto_->setObjectName(QStringLiteral("tieneCorto"));
    // clicked, unlike toggled, is not emitted by setChecked, so the redraw does not trigger this
    // handler.
    connect(tieneCorto_, &QCheckBox::clicked, this, [this](bool marcado) { c_.tieneCorto = marcado; });
    filaSwitch->addWidget(tieneCorto_);
    columna->addWidget(corto);

    // The label and the field share one container so that a single setVisible in redibujar_ hides
    // both and leaves no orphan label.
    filaCorto_ = new QWidget;
    auto* columnaCorto = new QVBoxLayout(filaCorto_);
    columnaCorto->setContentsMargins(0, 0, 0, 0);
    columnaCorto->setSpacing(6);
    columnaCorto->addWidget(etiquetaCampoFormulario(QStringLiteral(u"Descripción del corto")));
    descripcionCorto_ = new QLineEdit;
    descripcionCorto_->setObjectName(QStringLiteral("descripcionCorto"));
    enlazarLinea(descripcionCorto_, c_.descripcionCortoCtrl);
    columnaCorto->addWidget(descripcionCorto_);
    columna->addWidget(filaCorto_);

    observaciones_ = areaGarantia(QStringLiteral("observaciones"), 3, c_.observacionesCtrl);
    renglon(QStringLiteral("Observaciones"), observaciones_);

    estado_ = new QComboBox;
    estado_->setObjectName(QStringLiteral("estado"));
    // The first option is the one shown when the state is not in the list, so the order matters;
    // it matches the controller's initial ENVIADA.
    agregarOpcion(estado_, QStringLiteral("Enviada"), QStringLiteral("ENVIADA"));
    agregarOpcion(estado_, QStringLiteral("En taller"), QStringLiteral("EN_TALLER"));
    agregarOpcion(estado_, QStringLiteral("Lista"), QStringLiteral("LISTA"));
    agregarOpcion(estado_, QStringLiteral("Entregada"), QStringLiteral("ENTREGADA"));
    agregarOpcion(estado_, QStringLiteral("Cancelada"), QStringLiteral("CANCELADA"));
    connect(estado_, &QComboBox::activated, this,
            [this](int i) { c_.estado = estado_->itemData(i).toString(); });
    renglon(QStringLiteral("Estado"), estado_);

    // The button text is also fixed at build time. The press only launches the save: checks,
    // messages and closing belong to the controller.
    guardar_ = new AppButtonPrimary(
        c_.editando() ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear"),
        [this] { lanzar(c_.guardar(), kOrigenPantallaFormularioGarantia); }, QStringLiteral("guardar"));
    columna->addSpacing(8);
    columna->addWidget(guardar_);
    // Takes the spare height, so the fields stay together at the top on a tall window.
    columna->addStretch(1);

    auto* centro = new QWidget;
    auto* fila = new QHBoxLayout(centro);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addStretch(1);
    // The high stretch gives the form nearly all the width until it reaches its 720 maximum; the
    // side stretches then share the rest. In a container 1000 wide, the form takes 720 and each
    // side 140.
    fila->addWidget(forma, 100);
    fila->addStretch(1);
    return centro;
}

void FormularioGarantiaComposturaPantalla::redibujar_() {
    const bool cargando = c_.cargando.value();
    // Page 0 is the loading indicator and page 1 the form. Only an edit switches to page 0, both
    // while loading and while saving; a new record keeps its form visible and just the button
    // shows as busy.
    pila_->setCurrentIndex(cargando && c_.editando() ? 0 : 1);
    mostrarValor(tipo_, c_.tipo.value(), true);
    mostrarValor(estado_, c_.estado.value(), true);
    const auto textoFecha = [](QPushButton* b, const std::optional<QDate>& f) {
        // The label is found by its object name, so agregarTituloYValor and this lookup must agree
        // on "valor".
        b->findChild<QLabel*>(QStringLiteral("valor"))
            ->setText(FormularioGarantiaComposturaController::fmtFecha(f));
    };
    textoFecha(fechaEnvio_, c_.fechaEnvio.value());
    textoFecha(fechaAprox_, c_.fechaAproxEntrega.value());
    textoFecha(fechaReal_, c_.fechaEntregaReal.value());
    const bool corto = c_.tieneCorto.value();
    tieneCorto_->setChecked(corto);
    // Apagar el interruptor esconde el campo pero guarda lo escrito.
    filaCorto_->setVisible(corto);
    guardar_->setOcupado(cargando);
    // Disabling the button is the visible half of the guard; guardar also returns at once while
    // cargando is true.
    guardar_->setEnabled(!cargando);
}

void FormularioGarantiaComposturaPantalla::redibujarCatalogos_() {
    // All four properties are read before any widget is touched, so the redraw depends on each of
    // them whatever the lists contain. The catalogs and the record load in parallel, and whichever
    // arrives last triggers the pass that selects the right item.
    const QList<Proveedor> proveedores = c_.proveedores.value();
    const QList<Cliente> clientes = c_.clientes.value();
    const std::optional<qint64> idProveedor = c_.idProveedor.value();
    const std::optional<qint64> idCliente = c_.idCliente.value();
    // The list is rebuilt from scratch, which also drops the selection, so mostrarValor has to run
    // after the items are added. Suppliers without an id are left out because choosing one could
    // not set idProveedor.
    proveedor_->clear();
    for (const Proveedor& p : proveedores)
        if (p.idProveedor)
            agregarOpcion(proveedor_, p.nombreProveedor, QVariant::fromValue<qint64>(*p.idProveedor));
    // Un proveedor que no está entre las opciones (oculto) no se muestra, pero se conserva.
    mostrarValor(proveedor_, idProveedor ? QVariant::fromValue<qint64>(*idProveedor) : QVariant(), false);
    cliente_->clear();
    // Must stay first: with primera set, mostrarValor falls back to index 0, so an empty customer
    // shows as "Sin cliente".
    agregarOpcion(cliente_, QStringLiteral("Sin cliente"), QVariant());
    for (const Cliente& cl : clientes)
        if (cl.idCliente)
            agregarOpcion(cliente_, cl.nombreCliente, QVariant::fromValue<qint64>(*cl.idCliente));
    mostrarValor(cliente_, idCliente ? QVariant::fromValue<qint64>(*idCliente) : QVariant(), true);
}

} // namespace nuvra
