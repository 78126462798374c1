/*
 * Builds the AI settings screen and keeps it in step with its controller. The constructor creates
 * the fixed controls once and sets up two reactive parts: one copies the controller's properties
 * into those controls, the other rebuilds the provider cards when the list or its version changes.
 * Edits go the opposite way, straight into the provider objects or the controller's properties,
 * and buttons start the controller's coroutines. Dragging a card's handle passes through
 * eventFilter, which turns the drop height into a gap and asks the controller to reorder.
 */
#include "modulos/ia_config/ia_config_pantalla.h"

#include "core/formato/formato_hora.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/configuracion/piezas_configuracion.h"
#include "modulos/ia_config/ia_config_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaIa = QStringLiteral("IaConfigPantalla");
const QColor kVerde(0x2E7D32);
const QColor kRojo(0xC62828);
const QColor kNaranja(0xEF6C00);
const QColor kGris(0x757575);

namespace pc = piezas_configuracion;

// Un aviso: el texto en el tono 700 de su color sobre el color al 8 %, con borde al 40 %.
QLabel* aviso(const QString& texto, const QColor& tono700, const QString& nombre) {
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    // Plain text keeps Qt from reading marks in the message as HTML.
    l->setTextFormat(Qt::PlainText);
    l->setContentsMargins(12, 10, 12, 10);
    QColor fondo = tono700;
    fondo.setAlphaF(0.08);
    QColor borde = tono700;
    borde.setAlphaF(0.40);
    // On a dark theme only the letters are lightened; the background and border keep the given
    // colour with their own transparency.
    const QColor frente = AppTheme::actual().oscuro ? tono700.lighter(170) : tono700;
    // The object name doubles as the selector, so the rule reaches this label alone and the name
    // must be valid as a style sheet id. HexArgb is needed because the plain colour name would
    // drop the alpha, leaving a solid background and border.
    l->setStyleSheet(
        QStringLiteral("QLabel#%1 { color: %2; background: %3; border: 1px solid %4; border-radius: 8px; }")
            .arg(nombre, frente.name(QColor::HexArgb), fondo.name(QColor::HexArgb),
                 borde.name(QColor::HexArgb)));
    return l;
}

QLabel* textoIa(const QString& t, const char* estilo, const QString& nombre = {}, const QColor& color = {}) {
    auto* l = pc::texto(t, estilo, nombre);
    l->setWordWrap(true);
    // A default-built QColor is invalid, which is how a caller asks for the normal colour of the
    // style. A given colour is lightened on dark themes and written to both the palette and the
    // style sheet, so a change here has to keep the two equal.
    if (color.isValid()) {
        const QColor c = AppTheme::actual().oscuro ? color.lighter(160) : color;
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, c);
        l->setPalette(pal);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
    }
    return l;
}

// La barra de una métrica: 8 de alto, llena hasta la fracción usada.
class BarraMetricaIa : public QWidget {
public:
    explicit BarraMetricaIa(double fraccion)
        : fraccion_(fraccion) {
        setObjectName(QStringLiteral("barraMetrica"));
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QColor color() const { return IaConfigPantalla::colorBarra(fraccion_); }

protected:
    // Draws the full track at 15 % of the bar's colour and then the used part over it. With a
    // width of 200 and a fraction of 0.25, the filled part is 50 wide and green. At zero only the
    // track is drawn.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor resto = color();
        resto.setAlphaF(0.15);
        p.setPen(Qt::NoPen);
        p.setBrush(resto);
        p.drawRoundedRect(rect(), 4, 4);
        if (fraccion_ > 0) {
            p.setBrush(color());
            p.drawRoundedRect(QRectF(0, 0, width() * fraccion_, height()), 4, 4);
        }
    }

private:
    double fraccion_;
};

} // namespace

// An id without a name of its own is shown as it comes, so a provider added on the server still
// gets a titled card.
QString IaConfigPantalla::nombreProveedor(const QString& id) {
    if (id == u"gemini") return QStringLiteral("Google Gemini");
    if (id == u"groq") return QStringLiteral("Groq");
    if (id == u"openai") return QStringLiteral("OpenAI");
    return id;
}

std::pair<QString, QColor> IaConfigPantalla::chipEstado(const QString& estado) {
    if (estado == u"disponible") return {QStringLiteral("Disponible"), kVerde};
    if (estado == u"agotado") return {QStringLiteral("Agotado"), kRojo};
    if (estado == u"saturado") return {QStringLiteral("Saturado (no es la llave)"), kNaranja};
    if (estado == u"sin_llave") return {QStringLiteral("Sin llave"), kNaranja};
    if (estado == u"llave_invalida") return {QStringLiteral("Llave inválida"), kRojo};
    if (estado == u"error") return {QStringLiteral("Error al consultar"), kRojo};
    // An empty state and an unknown one are both grey, but the unknown one keeps its own text so
    // that a new server state stays readable.
    if (estado.isEmpty()) return {QStringLiteral("Sin dato"), kGris};
    return {estado, kGris};
}

// The limits belong to the higher band: 0.9 is already red and 0.7 already orange, while 0.69 is
// green. The highest limit must be tested first, or orange would take the red cases.
QColor IaConfigPantalla::colorBarra(double f) {
    if (f >= 0.9) return kRojo;
    if (f >= 0.7) return kNaranja;
    return kVerde;
}

// Returns an empty text when there is no result, message or date, and the card then adds no line.
QString IaConfigPantalla::textoUltimaPrueba(const ConfigIaProveedor& p) {
    if (p.ultimoResultadoPrueba.isEmpty() && p.mensajeUltimaPrueba.isEmpty() && !p.fechaUltimaPrueba)
        return {};
    QString r;
    // An "ok" result hides any stored message; for other results the message is preferred to the
    // raw result code.
    if (p.ultimoResultadoPrueba == u"ok")
        r = QStringLiteral("OK");
    else if (!p.mensajeUltimaPrueba.isEmpty())
        r = p.mensajeUltimaPrueba;
    else
        r = p.ultimoResultadoPrueba;
    QString t = QStringLiteral("Última prueba: ") + r;
    if (p.fechaUltimaPrueba)
        t += QStringLiteral(" (") + p.fechaUltimaPrueba->toString(QStringLiteral("dd/MM")) +
             QLatin1Char(' ') + horaAmPmDe(*p.fechaUltimaPrueba) + QLatin1Char(')');
    return t;
}

// Gives the help text and the approximate quota for what is in the model field. A typed id that
// matches a suggestion uses that suggestion, and a blank field uses the recommended one. A typed
// id that is not suggested does not borrow the recommended model's help.
std::pair<QString, QString> IaConfigPantalla::ayudaModelo(const ConfigIaProveedor& p,
                                                          const QString& tecleado) {
    const QString t = tecleado.trimmed();
    std::optional<ModeloIaSugerido> s = p.sugeridoPorId(t);
    if (!s && t.isEmpty()) s = p.recomendado();
    // The two halves fall back separately: a suggestion with help but no quota keeps its help and
    // takes the provider's general quota text. The help always ends up with some sentence, while
    // the quota may stay empty and the caller then hides its label.
    QString ayuda = s && !s->ayuda.isEmpty() ? s->ayuda : p.ayudaModelo.ayuda;
    if (ayuda.isEmpty()) ayuda = QStringLiteral("Elige un modelo del combo o escribe el ID exacto.");
    const QString cuota = s && !s->cuotaAprox.isEmpty() ? s->cuotaAprox : p.ayudaModelo.cuotaAprox;
    return {ayuda, cuota};
}

namespace {

// La tarjeta de un proveedor; se rehace entera cuando su estado cambia.
QWidget* tarjetaProveedor(const std::shared_ptr<ProveedorIaEdicion>& e, int indice,
                          QPointer<IaConfigController> c, QObject* filtroAsa) {
    const auto& col = AppTheme::actual().colores;
    const ConfigIaProveedor& p = e->proveedor;
    auto* t = pc::tarjeta(QStringLiteral("ia-") + p.proveedor);
    auto* v = new QVBoxLayout(t);
    v->setContentsMargins(12, 10, 12, 12);
    v->setSpacing(8);
    // The handlers below hold the provider weakly. A save or load replaces the provider objects,
    // and a strong copy here would keep the old one, with its typed key, alive as long as the
    // card.
    std::weak_ptr<ProveedorIaEdicion> debil = e;

    auto* cabeza = new QHBoxLayout;
    auto* asa = new QLabel;
    asa->setObjectName(QStringLiteral("asaArrastre"));
    // eventFilter reads this index when a drag starts. It is the position at the time the card was
    // built, and it stays right because a reorder rebuilds the cards.
    asa->setProperty("indice", indice);
    asa->setPixmap(iconoMaterial(QStringLiteral("drag_indicator"), col.onSurfaceVariant, 22).pixmap(22, 22));
    asa->setCursor(Qt::OpenHandCursor);
    asa->setToolTip(QStringLiteral("Arrastra para cambiar el orden"));
    // The label does not handle the drag; the screen does, through this filter.
    asa->installEventFilter(filtroAsa);
    cabeza->addWidget(asa);
    // Shown from 1, like the order sent when saving: index 0 is drawn as "1".
    auto* numero = new QLabel(QString::number(indice + 1));
    numero->setObjectName(QStringLiteral("posicionProveedor"));
    numero->setAlignment(Qt::AlignCenter);
    numero->setFixedSize(24, 24);
    numero->setStyleSheet(
        QStringLiteral("QLabel#posicionProveedor { background: %1; color: %2; border-radius: 12px; }")
            .arg(col.primaryContainer.name(), col.onPrimaryContainer.name()));
    cabeza->addWidget(numero);
    auto* nombre = pc::texto(IaConfigPantalla::nombreProveedor(p.proveedor), "tituloMediano",
                             QStringLiteral("nombreProveedor"));
    QFont fn = nombre->font();
    fn.setBold(true);
    nombre->setFont(fn);
    cabeza->addWidget(nombre, 1);
    auto* activo = new QCheckBox;
    activo->setObjectName(QStringLiteral("swProveedor"));
    activo->setChecked(e->activo);
    // Writes to the provider without calling refrescar, since the box already shows the new state
    // and no other part of the card depends on it. The value reaches the server on the next save.
    QObject::connect(activo, &QCheckBox::toggled, t, [debil](bool si) {
        if (auto x = debil.lock()) x->activo = si;
    });
    cabeza->addWidget(activo);
    v->addLayout(cabeza);

    if (!p.tieneLlave) {
        v->addWidget(textoIa(QStringLiteral("Sin llave: este motor se salta."), "cuerpoMediano",
                             QStringLiteral("lineaLlave"), kRojo));
    } else {
        // The origin tells a key stored by this application from one in the server's .env; only
        // the first kind gets the delete button further down.
        const QString origen = p.origenLlave == u"bd"    ? QStringLiteral("guardada aquí")
                               : p.origenLlave == u"env" ? QStringLiteral("del .env del servidor")
                                                         : QString();
        v->addWidget(textoIa(QStringLiteral("Llave ") + origen + QStringLiteral(": ") + p.llaveEnmascarada,
                             "cuerpoMediano", QStringLiteral("lineaLlave")));
    }
    if (p.llaveBdIlegible)
        v->addWidget(
            textoIa(QStringLiteral("La llave guardada no se puede descifrar (¿cambió CONFIG_CIFRADO_KEY?). "
                                   "Captúrala de nuevo."),
                    "cuerpoPequeno", QStringLiteral("llaveIlegible"), kRojo));

    auto* ojo = new BotonIcono(
        e->mostrarLlave ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
        e->mostrarLlave ? QStringLiteral("Ocultar") : QStringLiteral("Mostrar lo que escribes"),
        QStringLiteral("verLlave"));
    AppTextfieldRedondeado::Opciones ol;
    ol.nombre = QStringLiteral("txtLlave");
    ol.etiqueta =
        p.tieneLlave ? QStringLiteral("Nueva llave (vacío = conservar)") : QStringLiteral("Llave API");
    ol.oculto = !e->mostrarLlave;
    ol.autocorregir = false;
    ol.controlFinal = ojo;
    auto* llave = new AppTextfieldRedondeado(ol);
    // What is typed lives in the provider's own text, not in the line edit. That is why the card
    // can be thrown away and rebuilt, as the eye button does, without losing a half-typed key.
    enlazarLinea(llave->lineaEdicion(), e->llaveCtrl);
    // Locked while the deletion mark is on, because saving would ignore a key typed then.
    llave->setEnabled(!e->borrarLlave);
    QObject::connect(ojo, &QToolButton::clicked, t, [debil, c] {
        auto x = debil.lock();
        if (!x || !c) return;
        x->mostrarLlave = !x->mostrarLlave;
        // The card is not patched in place: refrescar rebuilds it, and the new one picks the icon
        // and the hidden mode from mostrarLlave.
        c->refrescar();
    });
    v->addWidget(llave);

    // El selector del modelo.
    auto* selector = new QWidget;
    selector->setObjectName(QStringLiteral("cmb-modelo-") + p.proveedor);
    auto* vs = new QVBoxLayout(selector);
    vs->setContentsMargins(0, 0, 0, 0);
    vs->setSpacing(6);
    // Stays null when the provider has no suggestions; the code below checks it before each use
    // and the text field works alone.
    QComboBox* lista = nullptr;
    if (!p.modelosSugeridos.isEmpty()) {
        vs->addWidget(pc::texto(QStringLiteral("Modelo (lista viva)"), "etiquetaMediana"));
        lista = new QComboBox;
        lista->setObjectName(QStringLiteral("cmbModelo"));
        // The star needs both the model's own flag and a match with the id that recomendado()
        // returns, so a flagged model with another id goes without it.
        const auto rec = p.recomendado();
        for (const auto& m : p.modelosSugeridos)
            lista->addItem(m.etiqueta +
                               (rec && rec->id == m.id && m.recomendado ? QStringLiteral(" ★") : QString()),
                           m.id);
        // This entry must stay last and carry an empty id: the selection code reaches it as
        // count() - 1, and the choice handler recognises it by the empty id.
        lista->addItem(QStringLiteral("Otro (escribir abajo)"), QString());
        // Sizes the list by a minimum of characters instead of its longest entry, so a long model
        // name does not widen the card.
        lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        lista->setMinimumContentsLength(12);
        const int i = lista->findData(e->modeloCtrl.texto().trimmed());
        // A blank field or an id that is not listed selects the last entry. With four suggestions,
        // that is index 4.
        lista->setCurrentIndex(i >= 0 && !e->modeloCtrl.texto().trimmed().isEmpty() ? i : lista->count() - 1);
        vs->addWidget(lista);
    }
    AppTextfieldRedondeado::Opciones om;
    om.nombre = QStringLiteral("txtModelo");
    om.etiqueta = QStringLiteral("Modelo (ID exacto)");
    om.autocorregir = false;
    const auto rec = p.recomendado();
    // The placeholder shows the default model, or the recommended one if there is no default; it
    // is only a hint and does not fill the field.
    om.pista = !p.modeloPorDefecto.isEmpty() ? p.modeloPorDefecto : (rec ? rec->id : QString());
    if (!p.modeloPorDefecto.isEmpty()) om.ayuda = QStringLiteral("Por defecto: ") + p.modeloPorDefecto;
    auto* modelo = new AppTextfieldRedondeado(om);
    enlazarLinea(modelo->lineaEdicion(), e->modeloCtrl);
    vs->addWidget(modelo);
    auto* ayuda = textoIa(QString(), "cuerpoPequeno", QStringLiteral("ayudaModelo"));
    auto* pista = textoIa(QString(), "cuerpoPequeno", QStringLiteral("pistaCuotaModelo"), kGris);
    vs->addWidget(ayuda);
    vs->addWidget(pista);
    // Carries the field's text to the help labels and the list. It runs once now and again on each
    // text change, whether typed or set from the list. The widgets it captures are inside
    // selector, which is also the context of the connection, so the connection ends with them.
    auto redibujarAyuda = [debil, ayuda, pista, lista] {
        auto x = debil.lock();
        if (!x) return;
        const auto [a, q] = IaConfigPantalla::ayudaModelo(x->proveedor, x->modeloCtrl.texto());
        ayuda->setText(a);
        pista->setText(q);
        pista->setVisible(!q.isEmpty());
        if (lista) {
            const int i = lista->findData(x->modeloCtrl.texto().trimmed());
            // The field rules the list here: typing a suggested id selects it, and changing one
            // letter takes the list back to the last entry. Signals are held so that this move is
            // not announced as a change of selection.
            const QSignalBlocker b(lista);
            lista->setCurrentIndex(i >= 0 && !x->modeloCtrl.texto().trimmed().isEmpty() ? i
                                                                                        : lista->count() - 1);
        }
    };
    redibujarAyuda();
    QObject::connect(&e->modeloCtrl, &TextoEditable::textoCambiado, selector, redibujarAyuda);
    // activated fires when the user picks an entry, not when code calls setCurrentIndex, so the
    // list and the field do not feed each other in a loop.
    if (lista)
        QObject::connect(lista, &QComboBox::activated, selector, [debil, lista](int i) {
            auto x = debil.lock();
            const QString id = lista->itemData(i).toString();
            // The last entry has no id, so choosing it leaves the field as it was, ready to be
            // edited.
            if (x && !id.isEmpty()) x->modeloCtrl.ponerTexto(id);
        });
    v->addWidget(selector);

    auto* acciones = new QHBoxLayout;
    // Only a key stored in the database can be marked for deletion. The button just flips a mark,
    // and nothing is deleted until the settings are saved.
    if (p.origenLlave == u"bd") {
        auto* borrar = pc::boton(e->borrarLlave ? QStringLiteral("No borrar")
                                                : QStringLiteral("Borrar llave al guardar"),
                                 QStringLiteral("btnBorrarLlave"), "texto",
                                 e->borrarLlave ? QStringLiteral("undo") : QStringLiteral("key_off"));
        QObject::connect(borrar, &QPushButton::clicked, t, [debil, c] {
            auto x = debil.lock();
            if (!x || !c) return;
            x->borrarLlave = !x->borrarLlave;
            // Marking the deletion also clears a key being typed. Undoing the mark does not bring
            // that text back.
            if (x->borrarLlave) x->llaveCtrl.ponerTexto(QString());
            c->refrescar();
        });
        acciones->addWidget(borrar);
    }
    acciones->addStretch(1);
    auto* probar = pc::boton(QStringLiteral("Probar"), QStringLiteral("btnProbar"), "contorno",
                             QStringLiteral("network_check"));
    pc::ocupar(probar, e->probando);
    QObject::connect(probar, &QPushButton::clicked, t, [debil, c] {
        auto x = debil.lock();
        // The locked pointer goes into the coroutine, which keeps the provider alive until the
        // test ends even if this card is gone by then.
        if (x && c) lanzar(c->probar(x), kOrigenPantallaIa);
    });
    acciones->addWidget(probar);
    v->addLayout(acciones);

    // A test made in this session takes the place of the last one stored on the server; the stored
    // line appears only while there is no newer result.
    if (e->resultadoPrueba) {
        v->addWidget(e->resultadoPrueba->ok ? textoIa(QStringLiteral("Prueba OK"), "cuerpoMediano",
                                                      QStringLiteral("lineaPrueba"), kVerde)
                                            : textoIa(e->resultadoPrueba->mensaje, "cuerpoMediano",
                                                      QStringLiteral("lineaPrueba"), kRojo));
    } else if (const QString u = IaConfigPantalla::textoUltimaPrueba(p); !u.isEmpty()) {
        v->addWidget(textoIa(u, "cuerpoPequeno", QStringLiteral("lineaPrueba")));
    }

    // El bloque de la cuota gratuita.
    auto* cuota = new QWidget;
    cuota->setObjectName(QStringLiteral("bloqueCuota"));
    auto* vc = new QVBoxLayout(cuota);
    vc->setContentsMargins(0, 4, 0, 0);
    vc->setSpacing(4);
    auto* cc = new QHBoxLayout;
    auto* plan = pc::texto(QStringLiteral("Plan free"), "etiquetaMediana");
    cc->addWidget(plan, 1);
    // While a quota is being read the spinner takes the button's place, so this card cannot start
    // a second reading.
    if (e->cargandoCuota) {
        auto* gira = new IndicadorCircular(18, 2);
        gira->setObjectName(QStringLiteral("cargandoCuota"));
        cc->addWidget(gira);
    } else {
        auto* actualizar = new BotonIcono(QStringLiteral("data_usage"), QStringLiteral("Actualizar cuota"),
                                          QStringLiteral("actualizarCuota"));
        QObject::connect(actualizar, &QToolButton::clicked, t, [debil, c] {
            auto x = debil.lock();
            if (x && c) lanzar(c->consultarCuotaDe(x), kOrigenPantallaIa);
        });
        cc->addWidget(actualizar);
    }
    vc->addLayout(cc);
    // No quota means none has been read or the last general reading did not include this provider.
    // The text then depends on whether there is a key to ask with.
    if (!e->cuota) {
        vc->addWidget(textoIa(p.tieneLlave
                                  ? QStringLiteral("Pulsa el ícono para leer tokens / peticiones restantes.")
                                  : QStringLiteral("Sin llave: no hay cuota que consultar."),
                              "cuerpoPequeno", QStringLiteral("sinCuota")));
    } else {
        const auto [texto, color] = IaConfigPantalla::chipEstado(e->cuota->estado);
        auto* chip = textoIa(texto, "etiquetaMediana", QStringLiteral("chipEstado"), color);
        // Keeps the state's original colour, since textoIa may have lightened the one on display
        // for a dark theme.
        chip->setProperty("colorChip", color);
        vc->addWidget(chip);
        if (!e->cuota->mensaje.isEmpty())
            vc->addWidget(textoIa(e->cuota->mensaje, "cuerpoPequeno", QStringLiteral("mensajeCuota")));
        for (const auto& m : e->cuota->metricas) {
            vc->addWidget(textoIa(m.etiqueta + QStringLiteral(": ") + QString::number(m.restante) +
                                      QStringLiteral(" / ") + QString::number(m.limite) +
                                      QStringLiteral(" restantes"),
                                  "cuerpoPequeno", QStringLiteral("textoMetrica")));
            // The text above counts what remains, while the bar fills with what has been used, so
            // a nearly full red bar goes with a low number.
            vc->addWidget(new BarraMetricaIa(m.fraccionUsada()));
            if (!m.reiniciaEnTexto.isEmpty())
                vc->addWidget(textoIa(QStringLiteral("Se restablece en ") + m.reiniciaEnTexto,
                                      "cuerpoPequeno", QStringLiteral("reinicioMetrica"), kGris));
        }
        // The general reset time is shown only when there are no bars, as each metric can carry
        // its own.
        if (!e->cuota->tieneBarras() && !e->cuota->reiniciaEnTexto.isEmpty())
            vc->addWidget(textoIa(QStringLiteral("Se restablece: ") + e->cuota->reiniciaEnTexto,
                                  "cuerpoPequeno", QStringLiteral("reinicioCuota")));
    }
    v->addWidget(cuota);
    return t;
}

} // namespace

IaConfigPantalla::IaConfigPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<IaConfigController>()) {
    setObjectName(QStringLiteral("iaConfigPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Inteligencia artificial"), this));
    // Handlers and reactive parts keep a guarded pointer instead of the reference, and check it
    // before use, because the controller can go away before the widgets do.
    QPointer<IaConfigController> c(&c_);

    // The pages are chosen by number later on: the spinner has to be added first, as 0, and the
    // body second, as 1.
    auto* cuerpo = new QStackedWidget;
    auto* girando = new QWidget;
    auto* colGira = new QVBoxLayout(girando);
    colGira->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    cuerpo->addWidget(girando);

    auto* desplazable = new QScrollArea;
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    auto* interior = new QWidget;
    auto* col = new QVBoxLayout(interior);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);
    auto* sinCifrado =
        aviso(QStringLiteral("Falta CONFIG_CIFRADO_KEY en el .env del servidor. Puedes ver y probar, pero "
                             "no guardar llaves nuevas. Sin esa clave no hay llaves por empresa: todas "
                             "comparten el tanque free del .env."),
              QColor(0xD32F2F), QStringLiteral("avisoSinCifrado"));
    col->addWidget(sinCifrado);
    col->addWidget(aviso(
        QStringLiteral("Estrategia free: activa Gemini + Groq. OpenAI déjalo apagado si no hay créditos "
                       "en chat/completions. Tras pegar llaves en chats, rótalas en la consola del "
                       "proveedor."),
        QColor(0x455A64), QStringLiteral("avisoEstrategia")));
    auto* filaOrden = new QHBoxLayout;
    filaOrden->addWidget(pc::tituloSeccion(QStringLiteral("Orden de respaldo (arrastra para cambiar)")), 1);
    auto* cuotas = pc::boton(QStringLiteral("Cuotas free"), QStringLiteral("btnCuotasFree"), "texto",
                             QStringLiteral("refresh"));
    connect(cuotas, &QPushButton::clicked, this, [c] {
        if (c) lanzar(c->consultarCuotas(false), kOrigenPantallaIa);
    });
    filaOrden->addWidget(cuotas, 0, Qt::AlignTop);
    col->addLayout(filaOrden);
    // The cards have a container of their own, so rebuilding them leaves the notices and controls
    // around them untouched. Its coordinates are also the ones used to place a drop.
    columna_ = new QWidget;
    columna_->setObjectName(QStringLiteral("columnaProveedores"));
    colTarjetas_ = new QVBoxLayout(columna_);
    colTarjetas_->setContentsMargins(0, 0, 0, 0);
    colTarjetas_->setSpacing(12);
    col->addWidget(columna_);

    auto* colOcr = new QVBoxLayout;
    colOcr->setSpacing(2);
    // interruptor hands back the subtitle label through this pointer. The label starts empty and
    // the first reactive part writes its text.
    QLabel* subOcr = nullptr;
    auto* ocr = pc::interruptor(colOcr, QStringLiteral("OCR local (último recurso)"), QString(),
                                QStringLiteral("swOcrLocal"), &subOcr);
    subOcr->setWordWrap(true);
    col->addLayout(colOcr);
    connect(ocr, &QCheckBox::toggled, this, [c](bool si) {
        if (c) c->ocrLocalActivo = si;
    });
    col->addWidget(pc::texto(QStringLiteral("Tiempo máximo por motor"), "tituloPequeno"));
    auto* filaTiempo = new QHBoxLayout;
    auto* tiempo = new QSlider(Qt::Horizontal);
    tiempo->setObjectName(QStringLiteral("sliderTimeout"));
    // The same limits that segundosDe applies to the server's value, so a loaded value always fits
    // on the slider.
    tiempo->setRange(5, 90);
    tiempo->setSingleStep(5);
    tiempo->setPageStep(5);
    tiempo->setTickInterval(5);
    tiempo->setTickPosition(QSlider::TicksBelow);
    auto* segundos = pc::texto(QString(), "etiquetaGrande", QStringLiteral("segundosTimeout"));
    segundos->setMinimumWidth(44);
    filaTiempo->addWidget(tiempo, 1);
    filaTiempo->addWidget(segundos);
    col->addLayout(filaTiempo);
    // The mouse can stop on any second, so the value is rounded before it is stored: 12 / 5 = 2.4
    // gives 10, and 13 / 5 = 2.6 gives 15.
    connect(tiempo, &QSlider::valueChanged, this, [c](int s) {
        // Pasos de 5 (17 divisiones entre 5 y 90).
        const int redondeado = std::clamp(int(std::lround(s / 5.0)) * 5, 5, 90);
        if (c) c->timeoutSegundos = redondeado;
    });
    auto* guardar =
        pc::boton(QStringLiteral("Guardar"), QStringLiteral("btnGuardarIa"), "lleno", QStringLiteral("save"));
    guardar->setIcon(iconoMaterial(QStringLiteral("save"), AppTheme::actual().colores.onPrimary, 18));
    connect(guardar, &QPushButton::clicked, this, [c] {
        if (c) lanzar(c->guardar(), kOrigenPantallaIa);
    });
    col->addWidget(guardar);
    auto* mensaje = pc::texto(QString(), "cuerpoMediano", QStringLiteral("mensajeIa"));
    mensaje->setWordWrap(true);
    col->addWidget(mensaje);
    col->addStretch(1);
    desplazable->setWidget(interior);
    cuerpo->addWidget(new AppResponsivePageBody(
        QStringLiteral("Lectura de tickets y facturas"),
        QStringLiteral(
            "Una sola IA por documento (nunca las dos a la vez). Si se agota o falla, pasa al siguiente "
            "proveedor/modelo free. En fotos solo modelos con visión. Máx. 3 intentos IA. El XML CFDI se lee "
            "sin IA."),
        desplazable, 920));
    raiz->addWidget(cuerpo, 1);

    // Copies the controller's state into the fixed controls. It depends on the properties it reads
    // through value(), so a control that must follow a new property has to read it in here.
    parteReactiva(cuerpo, [c, cuerpo, sinCifrado, ocr, subOcr, tiempo, segundos, guardar, cuotas, mensaje] {
        if (!c) return;
        cuerpo->setCurrentIndex(c->cargando.value() ? 0 : 1);
        sinCifrado->setVisible(!c->cifradoDisponible.value());
        // Comparing first avoids setting the box again when the change came from the box itself.
        if (ocr->isChecked() != c->ocrLocalActivo.value()) ocr->setChecked(c->ocrLocalActivo.value());
        subOcr->setText(
            c->ocrLocalDisponible.value()
                ? QStringLiteral("Lee la foto en el servidor sin internet ni llaves. Menos preciso.")
                // La respuesta no trae la orden de instalación del servidor: se pide a quien
                // lo administra.
                : QStringLiteral("El servidor no tiene instalada la biblioteca de OCR local "
                                 "(pide a quien administra el servidor que la instale)."));
        const int s = c->timeoutSegundos.value();
        if (tiempo->value() != s) {
            // Without the block, a server value such as 23 would go through the rounding handler
            // and be stored as 25 before the user touched anything.
            const QSignalBlocker b(tiempo);
            tiempo->setValue(s);
        }
        segundos->setText(QString::number(s) + QStringLiteral(" s"));
        pc::ocupar(guardar, c->guardando.value());
        pc::ocupar(cuotas, c->cargandoCuotas.value());
        mensaje->setText(c->mensaje.value());
        // Hidden when empty so that it leaves no gap under the button.
        mensaje->setVisible(!c->mensaje.value().isEmpty());
    });
    // Kept apart from the part above so that moving the slider or showing a message does not
    // rebuild the cards. The two reads with discarded results exist to make this part depend on
    // them; version matters most, because changes inside a provider leave the list itself equal.
    parteReactiva(columna_, [this, c] {
        if (!c) return;
        (void)c->proveedores.value();
        (void)c->version.value();
        reconstruirTarjetas_();
    });
}

// Empties the column and creates a card for each provider in list order. Widget state that is not
// kept in the provider object, such as keyboard focus, is lost.
void IaConfigPantalla::reconstruirTarjetas_() {
    while (QLayoutItem* it = colTarjetas_->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            // The rebuild can start from a click on a button inside the very card being removed,
            // so the widget is hidden now and destroyed later, once control is back in the event
            // loop. Deleting the layout item does not delete its widget.
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    const ProveedoresIa lista = c_.proveedores.value();
    // The column holds nothing but cards, so a card's place in the layout equals its index in the
    // list. huecoEn and the drag handle rely on this.
    for (int i = 0; i < lista.size(); ++i)
        colTarjetas_->addWidget(tarjetaProveedor(lista.at(i), i, &c_, this));
}

// Turns a height inside columna_ into a gap number, as moverProveedor expects it. With card
// centres at 50, 150 and 250, y = 10 gives 0, y = 160 gives 2 and y = 300 gives 3. An empty column
// gives 0.
int IaConfigPantalla::huecoEn(int y) const {
    int hueco = 0;
    for (int i = 0; i < colTarjetas_->count(); ++i) {
        QWidget* w = colTarjetas_->itemAt(i)->widget();
        if (!w || !w->isVisible()) continue;
        if (y > w->geometry().center().y()) hueco = i + 1;
    }
    return hueco;
}

// Follows a drag from the handle: the press stores the card's index in arrastrando_ and the
// release uses it. Nothing moves on screen in between except the cursor's shape.
bool IaConfigPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    auto* asa = qobject_cast<QWidget*>(objeto);
    if (asa && asa->objectName() == u"asaArrastre") {
        if (evento->type() == QEvent::MouseButtonPress) {
            if (static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
                arrastrando_ = asa->property("indice").toInt();
                asa->setCursor(Qt::ClosedHandCursor);
                // The press is consumed here, so it does not travel up to the card or the scroll
                // area.
                return true;
            }
        } else if (evento->type() == QEvent::MouseButtonRelease && arrastrando_ >= 0) {
            auto* m = static_cast<QMouseEvent*>(evento);
            // Qt keeps sending the mouse to the widget that was pressed, so the release arrives at
            // the handle even when it happens over another card. Its position therefore goes
            // through global coordinates into those of the column.
            const int y = columna_->mapFromGlobal(m->globalPosition().toPoint()).y();
            const int viejo = arrastrando_;
            // Cleared before anything else happens, so a later release without a left press is
            // ignored. The index was copied first because the queued call still needs it.
            arrastrando_ = -1;
            asa->setCursor(Qt::OpenHandCursor);
            // Worked out now, while the cards are where the user saw them, and not inside the
            // queued call, when another rebuild could have changed the layout.
            const int hueco = huecoEn(y);
            // La lista se rehace después de soltar: el asa no se borra dentro de su propio evento.
            QMetaObject::invokeMethod(
                this, [this, viejo, hueco] { c_.moverProveedor(viejo, hueco); }, Qt::QueuedConnection);
            return true;
        }
    }
    // Other objects and events, such as a right press on the handle, follow their normal course.
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
