/*
 * Builds the form for creating or editing a fleet unit and shows it in a full-screen modal. A Json
 * record becomes ValoresFormularioUnidad, the texts the widgets edit, and on "Guardar" those texts
 * become a UnidadRapida with parsed numbers. abrirFormularioUnidad and the modal's buttons share a
 * `leido` cell, which the save handler must fill before closing the page, because the waiting
 * coroutine reads it right afterwards. The photo follows its own path: elegirImagen checks and
 * loads it, the form keeps its bytes, and VistaFotoUnidad decodes or downloads the preview
 * asynchronously, discarding results that arrive after a newer request.
 */
#include "modulos/flota/flota_unidad_formulario.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_photo_slot.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/mayusculas_text_input_formatter.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_imagen.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace nuvra {

namespace {

const QString kOrigenFormularioUnidad = QStringLiteral("FormularioUnidad");

// Compares in upper case, so "pickup" gives "PICKUP". Anything outside the list gives the default:
// "fuera servicio", with a space, does not match "FUERA_SERVICIO". The caller thus gets a code the
// combo can find.
QString enListaFlota(const QString& valor, const QStringList& lista, const QString& porOmision) {
    const QString m = valor.toUpper();
    return lista.contains(m) ? m : porOmision;
}

// Common construction for the single-line fields. Without a keyboard hint the option stays empty,
// which is different from passing a hint of no flags.
AppTextfieldRedondeado*
campoFlota(const QString& nombre, const QString& etiqueta, const QString& texto,
           std::optional<Qt::InputMethodHints> teclado = std::nullopt,
           AppTextfieldRedondeado::Mayusculas mayusculas = AppTextfieldRedondeado::Mayusculas::ninguna,
           const QString& pista = {}) {
    AppTextfieldRedondeado::Opciones op;
    op.nombre = nombre;
    op.etiqueta = etiqueta;
    op.pista = pista;
    op.teclado = teclado;
    op.mayusculas = mayusculas;
    // Placas, NIV y motor: lo tecleado o pegado pasa a mayúsculas también con teclado físico.
    if (mayusculas == AppTextfieldRedondeado::Mayusculas::todas) op.filtro = new MayusculasTextInputFormatter;
    auto* f = new AppTextfieldRedondeado(op);
    f->setTexto(texto);
    return f;
}

// Each entry shows a readable text and keeps the code as its data: "FUERA_SERVICIO" is displayed
// as "FUERA SERVICIO", but valores() reads back the original with currentData.
QComboBox* desplegableUnidadFlota(const QString& nombre, const QStringList& codigos, const QString& inicial) {
    auto* cb = new QComboBox;
    cb->setObjectName(nombre);
    for (const QString& c : codigos)
        cb->addItem(QString(c).replace(QLatin1Char('_'), QLatin1Char(' ')), c);
    // findData gives -1 for an unknown code; the max turns that into the first entry, so the combo
    // does not start out blank.
    cb->setCurrentIndex(std::max(0, cb->findData(inicial)));
    return cb;
}

// Adding the label and the control to the layout makes them children of the returned widget, which
// then owns both.
QWidget* conEtiquetaUnidadFlota(const QString& etiqueta, QWidget* control) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* l = new QLabel(etiqueta);
    l->setWordWrap(true);
    // Igual que la etiqueta de los campos de texto de junto.
    auto pintar = [l] {
        l->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 12px; font-weight: 600; }")
                             .arg(AppTheme::actual().colores.onSurfaceVariant.name()));
    };
    pintar();
    alCambiarTema(l, pintar);
    col->addWidget(l);
    col->addWidget(control);
    return w;
}

} // namespace

// La vista previa de la foto en una caja 16:9: la recién elegida, si no la del servidor;
// la que no carga deja el icono de imagen rota.
class VistaFotoUnidad : public QWidget {
public:
    // The height depends on the width, and the layout has to be told so for it to call
    // heightForWidth.
    VistaFotoUnidad() {
        setObjectName(QStringLiteral("vistaFotoUnidad"));
        QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
        alCambiarTema(this, [this] { update(); });
    }

    bool hasHeightForWidth() const override { return true; }
    // Integer arithmetic that rounds down: 640 gives 360 and 100 gives 56. The preferred size
    // below, 320 × 180, keeps the same ratio.
    int heightForWidth(int w) const override { return w * 9 / 16; }
    QSize sizeHint() const override { return {320, 180}; }
    bool rota() const { return rota_; }

    // Taking a new turn first invalidates any decode or download still in progress. The old image
    // is cleared at once, so the box stays plain until the new one is ready. The file name is what
    // tells decodificar_ whether to treat the bytes as AVIF.
    void mostrarBytes(const QByteArray& bytes, const QString& nombre) {
        const quint64 turno = ++turno_;
        rota_ = false;
        imagen_ = QImage();
        update();
        lanzar(decodificar_(bytes, AppPhotoSlot::esAvif(QString(), nombre), turno), kOrigenFormularioUnidad);
    }

    // Same turn counter as mostrarBytes, so a local photo and a remote one compete for the box and
    // the last one requested wins.
    void mostrarDireccion(const QString& url) {
        const quint64 turno = ++turno_;
        rota_ = false;
        imagen_ = QImage();
        update();
        lanzar(descargar_(url, turno), kOrigenFormularioUnidad);
    }

protected:
    // Three states are drawn over the same rounded background: the image, the broken icon, or just
    // the background while something is still loading.
    void paintEvent(QPaintEvent*) override {
        const auto& col = AppTheme::actual().colores;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath caja;
        caja.addRoundedRect(QRectF(rect()), 12, 12);
        p.setClipPath(caja);
        p.fillRect(rect(), col.surfaceContainerHighest);
        if (!imagen_.isNull()) {
            // The image is prepared in physical pixels and drawn into the logical rectangle, so it
            // stays sharp on dense screens: a box of 320 × 180 at scale 2 uses 640 × 360.
            const QImage llena = cubrirTamano(imagen_, size() * devicePixelRatioF());
            p.drawImage(rect(), llena);
        } else if (rota_) {
            // Centred by subtracting half the side: in a box of 320 × 180 the 40 px icon starts at
            // x 140, y 70.
            const int lado = 40;
            iconoMaterial(QStringLiteral("broken_image"), col.onSurfaceVariant, lado)
                .paint(&p, QRect(width() / 2 - lado / 2, height() / 2 - lado / 2, lado, lado));
        }
    }

private:
    // Takes the bytes by value, so they live in the coroutine for as long as the background
    // decoding needs them. A null image is how a failed decode is recognised.
    QCoro::Task<> decodificar_(QByteArray bytes, bool avif, quint64 turno) {
        auto tarea = decodificarImagenEnSegundoPlano(bytes, QString(), avif);
        const ImagenDecodificada r = co_await std::move(tarea);
        // If another image was requested during the wait, this result is dropped. For example, a
        // download with turn 1 that ends after the user picks a photo with turn 2 must not cover
        // that photo.
        if (turno != turno_) co_return;
        imagen_ = r.imagen;
        rota_ = r.imagen.isNull();
        update();
    }

    QCoro::Task<> descargar_(QString url, quint64 turno) {
        auto tarea = descargarImagenRemota(url.trimmed(), QSize(1280, 720));
        // intentar turns a failed download into a value, so the coroutine goes on to mark the
        // image as broken instead of ending with an exception.
        auto img = co_await intentar(tarea);
        // Logged before the turn check, so a failure is recorded even if its image is no longer
        // wanted.
        if (!img) logErrorImagenFlota(url, img.fallo());
        if (turno != turno_) co_return;
        // Has to come before the next line, which moves the content out of img. A failure leaves
        // an empty image there.
        rota_ = !img;
        imagen_ = std::move(img).valorO(QImage());
        update();
    }

    QImage imagen_;
    bool rota_ = false;
    // Number of the latest request. Each asynchronous task keeps the value it started with and
    // touches the image only if both still match.
    quint64 turno_ = 0;
};

// Built on the first call and then shared by reference. The order is the one the user sees in the
// combo, and the first entry is the one chosen for an unknown code.
const QStringList& tiposCarroceriaUnidad() {
    static const QStringList t{QStringLiteral("HATCH"),  QStringLiteral("SEDAN"), QStringLiteral("SUV"),
                               QStringLiteral("PICKUP"), QStringLiteral("VAN"),   QStringLiteral("CAMION"),
                               QStringLiteral("MOTO"),   QStringLiteral("OTRO")};
    return t;
}

// The first code is "EXCELENTE", while desde falls back to "BUENO". Because desde resolves unknown
// codes beforehand, a record with an odd condition is shown as "BUENO" and not as the combo's
// first entry.
const QStringList& condicionesUnidad() {
    static const QStringList c{QStringLiteral("EXCELENTE"), QStringLiteral("BUENO"),
                               QStringLiteral("REGULAR"), QStringLiteral("MALO"),
                               QStringLiteral("FUERA_SERVICIO")};
    return c;
}

// Without a record, or with one that is not an object, the result keeps the struct's own defaults,
// which is the case of a new unit.
ValoresFormularioUnidad ValoresFormularioUnidad::desde(const std::optional<Json>& unidad) {
    ValoresFormularioUnidad v;
    if (!unidad || !unidad->is_object()) return v;
    const Json& u = *unidad;
    v.nombre = textoClaveFlota(u, "nombre");
    v.marca = textoClaveFlota(u, "marca");
    v.modelo = textoClaveFlota(u, "modelo");
    v.placas = textoClaveFlota(u, "placas");
    v.niv = textoClaveFlota(u, "niv");
    v.numeroMotor = textoClaveFlota(u, "numeroMotor");
    v.color = textoClaveFlota(u, "color");
    v.anio = textoClaveFlota(u, "anio");
    // Las notas antiguas venían como lista de objetos: esas no se editan aquí.
    if (const Json* n = json::campo(u, "notas"); n && !n->is_array()) v.notas = json::textoDe(*n).trimmed();
    // Consumption and odometer are replaced only by a value that is present and not null;
    // otherwise the struct's default stays. They are kept as text because the user edits them as
    // text.
    if (const Json* c = json::campo(u, "consumoLPor100"); c && !c->is_null()) v.consumo = json::textoDe(*c);
    if (const Json* o = json::campo(u, "odometroKm"); o && !o->is_null()) v.odometro = json::textoDe(*o);
    v.tipoCarroceria =
        enListaFlota(textoClaveFlota(u, "tipoCarroceria"), tiposCarroceriaUnidad(), QStringLiteral("HATCH"));
    v.condicion = enListaFlota(textoClaveFlota(u, "condicion"), condicionesUnidad(), QStringLiteral("BUENO"));
    // Trimmed because the form decides whether to show the preview by asking if this text is
    // empty.
    v.fotoUrl = textoClaveFlota(u, "fotoUrl").trimmed();
    if (const Json* id = json::campo(u, "idUnidad")) v.idUnidad = FlotaController::idDe(*id);
    return v;
}

// Turns the edited texts into the data to be saved. The photo is not filled in here: the bytes and
// the file name live in the form, and the save handler adds them.
UnidadRapida unidadRapidaDe(const ValoresFormularioUnidad& v, const Json& unidad) {
    UnidadRapida r;
    r.nombre = v.nombre.trimmed();
    r.marca = v.marca.trimmed();
    r.modelo = v.modelo.trimmed();
    r.placas = v.placas.trimmed();
    r.niv = v.niv.trimmed();
    r.numeroMotor = v.numeroMotor.trimmed();
    r.color = v.color.trimmed();
    r.tipoCarroceria = v.tipoCarroceria;
    r.condicion = v.condicion;
    r.notas = v.notas.trimmed();
    // A year that does not parse leaves r.anio untouched. Consumption and odometer do get a
    // replacement, 10.0 and 0.0. The save handler calls senalarNumerosInvalidos first, so on that
    // path the replacements stand for fields left blank and not for mistyped numbers.
    if (const auto anio = parsearEnteroCapturado(v.anio)) r.anio = *anio;
    r.consumoLPor100 = parsearMontoCapturado(v.consumo).value_or(10.0);
    r.odometroKm = parsearMontoCapturado(v.odometro).value_or(0.0);
    r.idUnidad = v.idUnidad;
    // Guarantees an object, even if it is empty, to whoever reads the record.
    r.unidad = unidad.is_object() ? unidad : Json::object();
    return r;
}

FormularioUnidad::FormularioUnidad(const ValoresFormularioUnidad& valores,
                                   std::shared_ptr<SelectorImagenes> picker, QWidget* parent)
    : QWidget(parent)
    , inicial_(valores)
    , picker_(std::move(picker)) {
    setObjectName(QStringLiteral("formularioUnidad"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    vista_ = new VistaFotoUnidad;
    // Hidden when there is no photo, so the layout reserves no space for it. ponerImagen_ shows it
    // when the user chooses one.
    vista_->setVisible(!valores.fotoUrl.isEmpty());
    if (!valores.fotoUrl.isEmpty()) vista_->mostrarDireccion(valores.fotoUrl);
    col->addWidget(vista_);

    elegir_ = new QPushButton(QStringLiteral("Subir imagen"));
    elegir_->setObjectName(QStringLiteral("elegirImagenUnidad"));
    elegir_->setProperty("tipo", QStringLiteral("contorno"));
    // The icon is painted with a fixed theme colour, so it has to be made again on each theme
    // change, like the combo labels.
    auto pintarIcono = [this] {
        elegir_->setIcon(
            iconoMaterial(QStringLiteral("photo_camera"), AppTheme::actual().colores.primary, 18));
    };
    pintarIcono();
    alCambiarTema(elegir_, pintarIcono);
    connect(elegir_, &QPushButton::clicked, this, [this] { lanzar(elegirImagen(), kOrigenFormularioUnidad); });
    col->addWidget(elegir_, 0, Qt::AlignLeft);

    using M = AppTextfieldRedondeado::Mayusculas;
    nombre_ = campoFlota(QStringLiteral("nombreUnidad"), QStringLiteral("Nombre"), valores.nombre);
    marca_ = campoFlota(QStringLiteral("marcaUnidad"), QStringLiteral("Marca"), valores.marca);
    modelo_ = campoFlota(QStringLiteral("modeloUnidad"), QStringLiteral("Modelo"), valores.modelo);
    anio_ = campoFlota(QStringLiteral("anioUnidad"), QStringLiteral("Año"), valores.anio, Qt::ImhDigitsOnly);
    placas_ = campoFlota(QStringLiteral("placasUnidad"), QStringLiteral("Placas"), valores.placas,
                         std::nullopt, M::todas);
    niv_ = campoFlota(QStringLiteral("nivUnidad"), QStringLiteral("NIV"), valores.niv, std::nullopt, M::todas,
                      QStringLiteral("Número de identificación vehicular"));
    numeroMotor_ = campoFlota(QStringLiteral("numeroMotorUnidad"), QStringLiteral("Número de motor"),
                              valores.numeroMotor, std::nullopt, M::todas);
    color_ = campoFlota(QStringLiteral("colorUnidad"), QStringLiteral("Color"), valores.color);
    // The order of this list is the vertical order on screen. The layout also gives these fields
    // their parent, as they were created without one.
    for (auto* f : {nombre_, marca_, modelo_, anio_, placas_, niv_, numeroMotor_, color_})
        col->addWidget(f);

    tipo_ = desplegableUnidadFlota(QStringLiteral("tipoCarroceriaUnidad"), tiposCarroceriaUnidad(),
                                   valores.tipoCarroceria);
    col->addWidget(conEtiquetaUnidadFlota(QStringLiteral("Tipo de vehículo"), tipo_));
    condicion_ =
        desplegableUnidadFlota(QStringLiteral("condicionUnidad"), condicionesUnidad(), valores.condicion);
    col->addWidget(conEtiquetaUnidadFlota(QStringLiteral("Condición"), condicion_));

    consumo_ = campoFlota(QStringLiteral("consumoUnidad"), QStringLiteral("Consumo L/100"), valores.consumo,
                          Qt::ImhFormattedNumbersOnly);
    odometro_ = campoFlota(QStringLiteral("odometroUnidad"), QStringLiteral("Odómetro km"), valores.odometro,
                           Qt::ImhFormattedNumbersOnly);
    col->addWidget(consumo_);
    col->addWidget(odometro_);

    // Built apart from campoFlota because it needs line counts. Equal minimum and maximum keep the
    // box three lines high however long the text is.
    AppTextfieldRedondeado::Opciones on;
    on.nombre = QStringLiteral("notasUnidad");
    on.etiqueta = QStringLiteral("Notas / condiciones adicionales");
    on.lineasMinimas = 3;
    on.lineasMaximas = 3;
    notas_ = new AppTextfieldRedondeado(on);
    notas_->setTexto(valores.notas);
    col->addWidget(notas_);
}

// Starts from the initial values and not from an empty struct, because the id and the photo
// address have no field of their own and would be lost. Texts come out as typed; unidadRapidaDe
// trims them.
ValoresFormularioUnidad FormularioUnidad::valores() const {
    ValoresFormularioUnidad v = inicial_;
    v.nombre = nombre_->texto();
    v.marca = marca_->texto();
    v.modelo = modelo_->texto();
    v.anio = anio_->texto();
    v.placas = placas_->texto();
    v.niv = niv_->texto();
    v.numeroMotor = numeroMotor_->texto();
    v.color = color_->texto();
    v.tipoCarroceria = tipo_->currentData().toString();
    v.condicion = condicion_->currentData().toString();
    v.consumo = consumo_->texto();
    v.odometro = odometro_->texto();
    v.notas = notas_->texto();
    return v;
}

// Returns true if at least one number is unreadable. It goes through the three fields without
// stopping at the first bad one, so they are all marked at once, and it clears the error of those
// already corrected. With consumption "abc" and an empty year, only consumption is marked.
bool FormularioUnidad::senalarNumerosInvalidos() {
    bool alguno = false;
    const auto marcar = [&alguno](AppTextfieldRedondeado* campo, bool malo) {
        campo->setError(malo ? QStringLiteral(u"Escribe un número válido") : QString());
        alguno = alguno || malo;
    };
    // Blank is accepted here, since unidadRapidaDe has a default for both amounts.
    for (AppTextfieldRedondeado* campo : {consumo_, odometro_})
        marcar(campo, !montoCapturadoVacioOLegible(campo->texto()));
    // El año es un entero: «dos mil diecinueve» o «2019.5» no se mandan como «sin año».
    marcar(anio_, !anio_->texto().trimmed().isEmpty() && !parsearEnteroCapturado(anio_->texto()));
    return alguno;
}

// Each early exit leaves the previous photo and its bytes as they were; only ponerImagen_, at the
// end, replaces them.
QCoro::Task<> FormularioUnidad::elegirImagen() {
    auto pedido = seleccionarImagenGaleria(1600, 85, picker_.get());
    const std::optional<ArchivoElegido> archivo = co_await std::move(pedido);
    if (!archivo) co_return;
    const QString ruta = archivo->ruta;
    // El tamaño se mira antes de leer nada: una foto de más no se carga en memoria.
    if (QFileInfo(ruta).size() > kMaximoBytesImagen) {
        AppSnackbar::banner(QStringLiteral("Flota"), QStringLiteral("La imagen supera 10 MB"));
        co_return;
    }
    auto lectura = leerImagenElegida(ruta, QStringLiteral("Flota"));
    std::optional<ImagenElegida> imagen = co_await std::move(lectura);
    if (!imagen) co_return;
    // The first check relies on the size the file system reports, and QFileInfo gives 0 for a file
    // it cannot find. This one measures the bytes actually read. In both, a file of exactly the
    // maximum is accepted.
    if (imagen->bytes.size() > kMaximoBytesImagen) {
        AppSnackbar::banner(QStringLiteral("Flota"), QStringLiteral("La imagen supera 10 MB"));
        co_return;
    }
    ponerImagen_(std::move(imagen->bytes), imagen->nombre);
}

// The bytes are stored for the save handler and also passed to the preview. The name gets a
// default when empty, and it has to be set before the last line, because the preview uses it to
// choose the decoder.
void FormularioUnidad::ponerImagen_(QByteArray bytes, const QString& nombre) {
    bytes_ = std::move(bytes);
    nombreArchivo_ = nombre.isEmpty() ? QStringLiteral("unidad.jpg") : nombre;
    elegir_->setText(QStringLiteral("Cambiar imagen"));
    vista_->setVisible(true);
    vista_->mostrarBytes(bytes_, nombreArchivo_);
}

// What counts is a readable id, not the presence of a record: an object without idUnidad is still
// titled "Nueva unidad".
QString tituloFormularioUnidad(const std::optional<Json>& unidad) {
    return ValoresFormularioUnidad::desde(unidad).idUnidad ? QStringLiteral("Editar unidad")
                                                           : QStringLiteral("Nueva unidad");
}

// Only prepares the two functions that the modal will call to create the buttons and the form.
// They may run after this function has returned, so they capture copies and shared pointers, not
// references to its locals.
ConstructorContenidoModal cuerpoFormularioUnidad(std::optional<Json> unidad,
                                                 std::shared_ptr<std::optional<UnidadRapida>> leido) {
    const ValoresFormularioUnidad valores = ValoresFormularioUnidad::desde(unidad);
    const Json registro = unidad.value_or(Json::object());
    std::shared_ptr<SelectorImagenes> picker;
    // Without a registered controller the picker stays null, and it is passed on that way to the
    // form.
    if (auto* c = buscarSiExiste<FlotaController>()) picker = c->picker;
    // The buttons and the form are made by different functions, so they meet in this shared cell:
    // contenido fills it, and "Guardar" looks in it when clicked. The inner QPointer becomes null
    // if the form is destroyed.
    auto formulario = std::make_shared<QPointer<FormularioUnidad>>();
    auto acciones = [formulario, leido, registro](PaginaModal& pagina) -> QList<QWidget*> {
        QPointer<PaginaModal> pp(&pagina);
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
        cancelar->setObjectName(QStringLiteral("cancelarUnidad"));
        cancelar->setProperty("tipo", QStringLiteral("texto"));
        QObject::connect(cancelar, &QPushButton::clicked, cancelar, [pp] {
            if (pp) pp->cerrarCon(false);
        });
        auto* guardar = new QPushButton(QStringLiteral("Guardar"));
        guardar->setObjectName(QStringLiteral("guardarUnidad"));
        guardar->setProperty("tipo", QStringLiteral("lleno"));
        // Lo escrito se lee al pulsar "Guardar", mientras el formulario sigue en pantalla.
        QObject::connect(guardar, &QPushButton::clicked, guardar, [pp, formulario, leido, registro] {
            if (!pp) return;
            // Stops before anything is written to leido, so the page stays open with the bad
            // fields marked and the caller keeps waiting.
            if (FormularioUnidad* f = *formulario; f && f->senalarNumerosInvalidos()) {
                AppSnackbar::banner(QStringLiteral("Flota"), QStringLiteral(u"Escribe un número válido"));
                return;
            }
            // If the form no longer exists, leido stays empty, and abrirFormularioUnidad then
            // returns no data even though the page closes with true.
            if (FormularioUnidad* f = *formulario; f && leido) {
                UnidadRapida datos = unidadRapidaDe(f->valores(), registro);
                datos.bytesImagen = f->bytesImagen();
                datos.nombreArchivo = f->nombreArchivo();
                *leido = std::move(datos);
            }
            // Goes after filling leido: closing the page is what resumes abrirFormularioUnidad,
            // which reads the cell.
            pp->cerrarCon(true);
        });
        return {cancelar, guardar};
    };
    auto contenido = [valores, picker, formulario](PaginaModal&) -> QWidget* {
        auto* f = new FormularioUnidad(valores, picker);
        *formulario = f;
        return f;
    };
    return AppModalPantallaCompleta::cuerpoConAcciones(std::move(acciones), std::move(contenido));
}

// Cancelling gives false and closing the page some other way may give no value at all;
// value_or(false) treats both as nothing to save. The data does not travel in the modal's bool
// result but in leido, which this coroutine keeps alive while it waits.
QCoro::Task<std::optional<UnidadRapida>> abrirFormularioUnidad(std::optional<Json> unidad,
                                                               QWidget* contexto) {
    auto leido = std::make_shared<std::optional<UnidadRapida>>();
    AppModalPantallaCompleta::Opciones<bool> op;
    op.context = contexto;
    auto pagina = AppModalPantallaCompleta::mostrar<bool>(cuerpoFormularioUnidad(unidad, leido),
                                                          tituloFormularioUnidad(unidad), std::move(op));
    const std::optional<bool> r = co_await std::move(pagina);
    if (!r.value_or(false)) co_return std::nullopt;
    co_return *leido;
}

} // namespace nuvra
