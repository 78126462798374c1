/*
 * Builds the quotation record form: it fills its widgets from a copy of the record, and armar()
 * reads them back into a new one for onGuardar_. User edits go through programarAutoGuardado_(),
 * which restarts a single-shot timer, so saving waits for a pause in the editing; the button and
 * the controller's flush stop that timer and save at once. Custom categories share one normalised
 * form, whether typed in the dialog or read from the preferences. They are held in rubrosExtra_
 * and offered between the fixed options and OTRO, while rubro_ holds the chosen codes as
 * comma-separated text.
 */
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/widgets/formularios_ficha.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <any>

namespace nuvra {

namespace {

const QString kOrigenCotizacion = QStringLiteral("FichaCotizacion");

// OTRO is listed here too, so the checks against this list never let it become a custom category.
const QStringList& rubrosBase() {
    static const QStringList l{QStringLiteral("SOFTWARE"), QStringLiteral("CAMARAS"),
                               QStringLiteral("COMPUTO"), QStringLiteral("OTRO")};
    return l;
}

// La lista guardada en el equipo, limpia: normalizada, sin vacíos, sin los de base y sin repetir.
QStringList limpiarRubrosExtra(const QStringList& lista) {
    QStringList r;
    // Each entry is normalised before it is compared, so different spellings of one category count
    // as duplicates and the first position wins: {"alarmas ", "ALARMAS", "camaras"} gives
    // {"ALARMAS"}.
    for (const QString& t : lista) {
        const QString c = normalizarRubroCotizacionPersonalizado(t);
        if (c.isEmpty() || rubrosBase().contains(c) || r.contains(c)) continue;
        r << c;
    }
    return r;
}

// A field may expose a line edit or a text area, hence the two null checks. textEdited fires only
// for user typing, but QPlainTextEdit::textChanged also fires when code sets the text, so connect
// after the initial values are in place.
void conectarCambio(AppTextfieldRedondeado* campo, QObject* dueno, std::function<void()> f) {
    if (auto* linea = campo->lineaEdicion()) QObject::connect(linea, &QLineEdit::textEdited, dueno, f);
    if (auto* area = campo->areaEdicion()) QObject::connect(area, &QPlainTextEdit::textChanged, dueno, f);
}

} // namespace

// Turns free text into a category code, or an empty string when nothing usable is left. For
// example, "  redes / cableado " is trimmed and uppercased, loses the slash, and its run of spaces
// becomes one underscore: "REDES_CABLEADO".
QString normalizarRubroCotizacionPersonalizado(const QString& texto) {
    const QString t = texto.trimmed().toUpper();
    QString limpio;
    limpio.reserve(t.size());
    static const QString acentos = QStringLiteral(u"ÁÉÍÓÚÜÑ");
    for (QChar c : t) {
        // Commas are dropped here, and they must be: the chosen codes are joined with commas in
        // rubro_, so a code containing one would split in two when read back.
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || acentos.contains(c) || c.isSpace() ||
            c == u'_' || c == u'-')
            limpio += c;
    }
    static const QRegularExpression espacios(QStringLiteral("\\s+"));
    static const QRegularExpression guiones(QStringLiteral("_+"));
    limpio.replace(espacios, QStringLiteral("_"));
    limpio.replace(guiones, QStringLiteral("_"));
    // Removing a single character at each end is enough because the previous replacement has
    // already collapsed every run of underscores into one.
    if (limpio.startsWith(u'_')) limpio.remove(0, 1);
    if (limpio.endsWith(u'_')) limpio.chop(1);
    limpio = limpio.left(32);
    // OTRO is the option that opens the name dialog, so it is refused as a name and handled like
    // empty input.
    if (limpio.isEmpty() || limpio == u"OTRO") return {};
    return limpio;
}

QStringList FichaCotizacionFormulario::partesRubroCsv(const QString& texto) {
    return reglas_ficha::seleccionMulti(texto);
}

QStringList FichaCotizacionFormulario::cargarRubrosExtraLocales() {
    // The list is cleaned on reading as well as on writing, so stored entries that break the rules
    // never reach the form. A missing key gives an empty list.
    return limpiarRubrosExtra(
        AlmacenPreferencias::actual().listaTextos(kClaveRubrosExtra).value_or(QStringList{}));
}

void FichaCotizacionFormulario::guardarRubrosExtraLocales(const QStringList& lista) {
    AlmacenPreferencias::actual().ponerListaTextos(kClaveRubrosExtra, limpiarRubrosExtra(lista));
}

// Returns the text exactly as typed; the caller normalises it. No value comes back if there is no
// window to host the dialog or if it closes without a string.
QCoro::Task<std::optional<QString>> mostrarDialogoRubroOtro(QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 400);
    d->setObjectName(QStringLiteral("dialogoRubroOtro"));
    auto* titulo = new QLabel(QStringLiteral("Especificar rubro"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloGrande"));
    titulo->setWordWrap(true);
    d->columna()->addWidget(titulo);
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("nombreRubro");
    op.etiqueta = QStringLiteral(u"Nombre del rubro / área");
    op.pista = QStringLiteral("Ej. Alarmas, Redes, Cableado");
    op.autofocus = true;
    auto* campo = new AppTextfieldRedondeado(op);
    d->columna()->addWidget(campo);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    auto* agregar = new QPushButton(QStringLiteral("Agregar"));
    agregar->setObjectName(QStringLiteral("agregar"));
    agregar->setProperty("tipo", QStringLiteral("lleno"));
    fila->addWidget(cancelar);
    fila->addWidget(agregar);
    d->columna()->addLayout(fila);
    // Closing with an empty std::any is what marks a cancellation: the pointer form of any_cast
    // below then yields null instead of throwing.
    QObject::connect(cancelar, &QPushButton::clicked, d, [d] { d->cerrarCon({}); });
    const auto aceptar = [d, campo] { d->cerrarCon(std::any(campo->texto())); };
    QObject::connect(agregar, &QPushButton::clicked, d, aceptar);
    if (auto* linea = campo->lineaEdicion()) QObject::connect(linea, &QLineEdit::returnPressed, d, aceptar);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const auto* v = std::any_cast<QString>(&r)) co_return *v;
    co_return std::nullopt;
}

QCoro::Task<> flushFormularioCotizacion(QPointer<FichaCotizacionFormulario> f) {
    if (!f || !f->onGuardar_) co_return;
    // Stopping the timer first keeps a pending autosave from repeating this save. The record is
    // assembled before the wait, and the form is not touched after it.
    f->temporizador_.stop();
    auto guardado = f->onGuardar_(f->armar(), true);
    co_await std::move(guardado);
}

// Ligada al formulario (su primer parámetro): cerrado mientras pregunta, no agrega nada.
QCoro::Task<> agregarRubroOtroFormulario(FichaCotizacionFormulario& f) {
    auto pregunta = f.pedirRubroOtro(&f);
    const std::optional<QString> r = co_await std::move(pregunta);
    // A cancelled dialog, a blank name and "otro" all end up as an empty code, so the single test
    // below covers the three cases.
    const QString codigo = normalizarRubroCotizacionPersonalizado(r.value_or(QString()));
    if (codigo.isEmpty()) co_return;
    // The extras must grow before opcionesRubro() is called, or the new code would be filtered out
    // of the selection. A typed base name such as "camaras" adds no extra and simply selects the
    // existing option.
    if (!f.rubrosExtra_.contains(codigo) && !rubrosBase().contains(codigo)) f.rubrosExtra_ << codigo;
    QStringList elegidos = FichaCotizacionFormulario::partesRubroCsv(f.rubro_);
    elegidos << codigo;
    QStringList nuevo;
    // The selection is rebuilt by walking the options, which fixes its order and removes
    // duplicates: with "COMPUTO" chosen and CAMARAS typed, the result is "CAMARAS,COMPUTO".
    for (const QString& o : f.opcionesRubro()) {
        if (o != u"OTRO" && elegidos.contains(o)) nuevo << o;
    }
    f.rubro_ = nuevo.join(u',');
    f.redibujarRubros_();
    FichaCotizacionFormulario::guardarRubrosExtraLocales(f.rubrosExtra_);
    f.programarAutoGuardado_();
}

FichaCotizacionFormulario::FichaCotizacionFormulario(
    CrmFichaCotizacion ficha, std::function<QCoro::Task<>(CrmFichaCotizacion, bool)> onGuardar,
    QProperty<bool>* guardando, QString direccionSugerida, CrmServicioDetalleController* controlador,
    QWidget* parent)
    : FormularioFichaBase(QStringLiteral("fichaCotizacionFormulario"), guardando, parent)
    , pedirRubroOtro([](QWidget* contexto) { return mostrarDialogoRubroOtro(contexto); })
    , ficha_(std::move(ficha))
    , onGuardar_(std::move(onGuardar))
    , sugerida_(std::move(direccionSugerida))
    , controlador_(controlador ? controlador : buscarSiExiste<CrmServicioDetalleController>()) {
    // Single-shot, so each start() during editing restarts the wait and a burst of changes ends in
    // one save.
    temporizador_.setSingleShot(true);
    temporizador_.setInterval(kEsperaAutoGuardadoMs);
    connect(&temporizador_, &QTimer::timeout, this, [this] {
        // A timeout that arrives while the form is hidden saves nothing. The true argument is
        // shared with the flush; the button passes false.
        if (onGuardar_ && isVisible()) lanzar(onGuardar_(armar(), true), kOrigenCotizacion);
    });
    const CrmFichaCotizacion& f = ficha_;
    rubro_ = partesRubroCsv(f.rubroCotizado).join(u',');
    materiales_ = f.incluyeMateriales;
    // Custom codes already in the record must join the extras before the chips are built, because
    // opcionesRubro() offers only the fixed codes and those extras.
    for (const QString& c : partesRubroCsv(rubro_)) {
        if (!rubrosBase().contains(c) && !rubrosExtra_.contains(c)) rubrosExtra_ << c;
    }
    const auto alCambiar = [this] { programarAutoGuardado_(); };

    rubros_ = chips<ChipMultiOpcionesFicha>(
        rubro_, alCambiar, QStringLiteral(u"Rubro / área"), opcionesRubro(), rubro_,
        std::function<void(const QString&)>{}, QStringLiteral("OTRO"), [this] { agregarRubroOtro_(); },
        QStringLiteral("rubroCotizado"), this);
    {
        const auto dir = campoDireccionVisita(QStringLiteral(u"Dirección / lugar de visita"),
                                              textoInicialDireccionSitio(f.direccionSitio, sugerida_),
                                              sugerida_, QStringLiteral("direccionSitio"));
        direccion_ = dir.campo;
        agregar(dir.fila);
    }
    agregar(alcance_ = campoLargoFicha(QStringLiteral("Alcance solicitado"), f.alcanceSolicitado,
                                       QStringLiteral("alcanceSolicitado"), 3));
    agregar(necesidades_ = campoLargoFicha(QStringLiteral("Necesidades detectadas"), f.necesidadesDetectadas,
                                           QStringLiteral("necesidadesDetectadas"), 3));
    chips<ChipTriEstado>(materiales_, alCambiar, QStringLiteral("Incluye materiales"), materiales_,
                         std::function<void(const QString&)>{}, QStringLiteral("incluyeMateriales"), this);
    {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(8);
        incluye_ = new QCheckBox(this);
        incluye_->setObjectName(QStringLiteral("incluyeCotizacion"));
        // A record whose idFicha tests false starts unticked, whatever its incluyeCotizacion
        // holds. The state is set before toggled is connected, since the handler uses widgets that
        // are created further down.
        incluye_->setChecked(f.idFicha ? f.incluyeCotizacion : false);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* titulo = new QLabel(QStringLiteral(u"Incluir datos de cotización"), this);
        titulo->setWordWrap(true);
        titulo->setBuddy(incluye_);
        subtituloIncluye_ = new QLabel(this);
        subtituloIncluye_->setObjectName(QStringLiteral("subtituloIncluyeCotizacion"));
        subtituloIncluye_->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        subtituloIncluye_->setWordWrap(true);
        textos->addWidget(titulo);
        textos->addWidget(subtituloIncluye_);
        fila->addWidget(incluye_, 0, Qt::AlignTop);
        fila->addLayout(textos, 1);
        columna_->addLayout(fila);
        connect(incluye_, &QCheckBox::toggled, this, [this](bool) {
            alCambiarIncluye_();
            programarAutoGuardado_();
        });
    }
    bloqueCotizacion_ = new QWidget(this);
    bloqueCotizacion_->setObjectName(QStringLiteral("bloqueDatosCotizacion"));
    {
        auto* b = new QVBoxLayout(bloqueCotizacion_);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(12);
        AppTextfieldRedondeado::Opciones op;
        op.nombre = QStringLiteral("vigenciaDias");
        op.etiqueta = QStringLiteral(u"Vigencia de la cotización (días)");
        op.compacto = true;
        op.teclado = Qt::ImhDigitsOnly;
        // The pattern also accepts an empty field; armar() turns that into the default number of
        // days.
        op.filtro = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")));
        vigencia_ = new AppTextfieldRedondeado(op);
        vigencia_->setTexto(QString::number(f.vigenciaDias));
        b->addWidget(vigencia_);
        condiciones_ = campoLargoFicha(QStringLiteral("Condiciones comerciales"), f.condicionesComerciales,
                                       QStringLiteral("condicionesComerciales"), 2);
        b->addWidget(condiciones_);
    }
    agregar(bloqueCotizacion_);
    agregar(observaciones_ = campoLargoFicha(QStringLiteral("Observaciones"), f.observaciones,
                                             QStringLiteral("observaciones"), 2));
    auto* nota =
        new QLabel(QStringLiteral(u"Se guarda solo al editar · también al abrir documento o salir"), this);
    nota->setObjectName(QStringLiteral("notaAutoGuardado"));
    nota->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    nota->setWordWrap(true);
    agregar(nota);
    // The caption is left empty because alCambiarIncluye_() sets it according to the checkbox.
    ponerBoton(QString(), QStringLiteral("guardarFichaCotizacion"));
    connect(boton_, &QPushButton::clicked, this, [this] {
        // Without this stop, an edit made just before the click would cause a second save when the
        // timer expired.
        temporizador_.stop();
        if (onGuardar_) lanzar(onGuardar_(armar(), false), kOrigenCotizacion);
    });
    // Called by hand once the block, the subtitle and the button exist, so that they match the
    // initial state of the checkbox.
    alCambiarIncluye_();
    for (auto* campo : {direccion_, alcance_, necesidades_, vigencia_, condiciones_, observaciones_})
        conectarCambio(campo, this, alCambiar);
    registrarFlushEnController_();
    // Must come after the chips are created, since new extras make it redraw them.
    cargarExtrasPersistidos_();
}

FichaCotizacionFormulario::~FichaCotizacionFormulario() {
    temporizador_.stop();
    // The form removes the callback it registered under its own pointer, so the controller does
    // not keep an entry for a destroyed form.
    if (controlador_) controlador_->quitarFlushFichaCotizacion(this);
}

void FichaCotizacionFormulario::showEvent(QShowEvent* evento) {
    FormularioFichaBase::showEvent(evento);
    // Until the first show, programarAutoGuardado_() ignores changes, so filling in the form
    // cannot trigger a save.
    listo_ = true;
}

QStringList FichaCotizacionFormulario::opcionesRubro() const {
    QStringList l{QStringLiteral("SOFTWARE"), QStringLiteral("CAMARAS"), QStringLiteral("COMPUTO")};
    for (const QString& e : rubrosExtra_) {
        // OTRO is skipped here because it is appended once at the end, after the custom codes.
        if (!l.contains(e) && e != u"OTRO") l << e;
    }
    l << QStringLiteral("OTRO");
    return l;
}

void FichaCotizacionFormulario::redibujarRubros_() {
    rubros_->ponerOpciones(opcionesRubro(), rubro_);
}

void FichaCotizacionFormulario::alCambiarIncluye_() {
    const bool si = incluye_->isChecked();
    bloqueCotizacion_->setHidden(!si);
    subtituloIncluye_->setText(
        si ? QStringLiteral("Vigencia y condiciones comerciales")
           : QStringLiteral(u"Solo visita/trabajo · la cotización va en documentos relacionados"));
    boton_->ponerTexto(si ? QStringLiteral(u"Guardar ficha cotización")
                          : QStringLiteral("Guardar ficha de visita"));
}

void FichaCotizacionFormulario::programarAutoGuardado_() {
    if (!listo_ || estaGuardando()) return;
    temporizador_.start();
}

void FichaCotizacionFormulario::registrarFlushEnController_() {
    if (!controlador_) return;
    // The callback holds a QPointer rather than this, so a flush requested after the form is gone
    // finds null and returns.
    QPointer<FichaCotizacionFormulario> yo(this);
    controlador_->ponerFlushFichaCotizacion(this, [yo] { return flushFormularioCotizacion(yo); });
}

void FichaCotizacionFormulario::agregarRubroOtro_() {
    lanzar(agregarRubroOtroFormulario(*this), kOrigenCotizacion);
}

void FichaCotizacionFormulario::cargarExtrasPersistidos_() {
    const QStringList guardados = cargarRubrosExtraLocales();
    bool cambio = false;
    for (const QString& c : guardados) {
        // Codes that came with the record keep their place and stored ones are appended: [ALARMAS]
        // merged with a stored [REDES, ALARMAS] gives [ALARMAS, REDES].
        if (!rubrosExtra_.contains(c)) {
            rubrosExtra_ << c;
            cambio = true;
        }
    }
    if (cambio) redibujarRubros_();
}

CrmFichaCotizacion FichaCotizacionFormulario::armar() const {
    // Starting from the original record preserves the fields that have no widget here, such as
    // idFicha.
    CrmFichaCotizacion f = ficha_;
    f.rubroCotizado = partesRubroCsv(rubro_).join(u',');
    const QString dir = direccion_->texto();
    // A blank address falls back to the trimmed suggestion, while any other text is kept as typed,
    // outer spaces included.
    f.direccionSitio = dir.trimmed().isEmpty() ? sugerida_.trimmed() : dir;
    f.alcanceSolicitado = alcance_->texto();
    f.necesidadesDetectadas = necesidades_->texto();
    // The terms and the validity days are read even when their block is hidden, so unticking the
    // checkbox does not discard them.
    f.condicionesComerciales = condiciones_->texto();
    f.observaciones = observaciones_->texto();
    f.incluyeMateriales = materiales_;
    f.incluyeCotizacion = incluye_->isChecked();
    bool ok = false;
    const qint64 dias = vigencia_->texto().trimmed().toLongLong(&ok, 10);
    // "30" gives 30 and "0" stays 0, but an empty field or a number too large for 64 bits fails to
    // convert and becomes 15.
    f.vigenciaDias = ok ? dias : 15;
    return f;
}

} // namespace nuvra
