/*
 * Shows the three windows that ask for changes to a work sheet's header (client, title and type,
 * branch) and hands the answer back as an optional; nothing is written to the server here. The two
 * dialogs follow one path: get a window, build the widgets, wait, then unpack the std::any a
 * button closed with. The branch editor is a full page whose callbacks share one state object: the
 * name field, the map and the chips of known branches write to it, and the save button reads it.
 * The branch list arrives later, while the page is already usable.
 */
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/crm/widgets/mapa_pin_ubicacion_campo.h"
#include "services/api_cliente_service.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace nuvra {

namespace {

// The button is created without a parent, so the caller has to put it in a layout, which adopts
// it. `nombre` and `tipo` are read as Latin-1, while the visible text is a QString and can carry
// accents.
QPushButton* botonEditorHoja(const QString& texto, const char* nombre, const char* tipo) {
    auto* b = new QPushButton(texto);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setProperty("tipo", QString::fromLatin1(tipo));
    return b;
}

// Lo que vive mientras la página de la sucursal está abierta.
struct EstadoEditorSucursalHoja {
    // Trimmed name the page opened with. It does not change when a chip is chosen: name edits are
    // compared with it and it is returned beside the new name.
    QString nombreOriginal;
    QString direccion;
    // Without a value there is no pin; latitude and longitude are set or cleared together.
    std::optional<PosicionMapa> posicion;
    // Branch the saved data will refer to; it loses its value once the name is edited into a
    // different one.
    std::optional<qint64> idSucursal;
    // Fixed at opening and decides whether "Quitar" exists, so choosing a chip later does not add
    // that button.
    bool teniaSucursal = false;
    // Plain pointers on purpose of ownership: the widgets belong to the page and their callbacks
    // hold this state, so owning them from here would form a cycle that is never freed.
    AppTextfieldRedondeado* nombre = nullptr;
    MapaPinUbicacionCampo* mapa = nullptr;
};

} // namespace

// There are two ways to choose nothing: the "Cancelar" row returns OpcionClienteHoja::cancelar,
// while having no window or closing without a row returns nullopt. A caller has to handle both.
QCoro::Task<std::optional<OpcionClienteHoja>> elegirOpcionClienteHoja(QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 360);
    d->setObjectName(QStringLiteral("hojaCambioCliente"));
    const QColor color = AppTheme::actual().colores.primary;
    const auto fila = [&](const QString& texto, const char* nombre, const char* icono, OpcionClienteHoja valor) {
        auto* b = botonEditorHoja(texto, nombre, "texto");
        b->setIcon(iconoMaterial(QString::fromLatin1(icono), color, 20));
        // `valor` is captured by copy because it is a parameter of `fila` and is gone by the time
        // the click arrives.
        QObject::connect(b, &QPushButton::clicked, d, [d, valor] { d->cerrarCon(std::any(valor)); });
        d->columna()->addWidget(b);
    };
    fila(QStringLiteral(u"Elegir cliente del catálogo"), "clienteCatalogo", "person_search", OpcionClienteHoja::catalogo);
    fila(QStringLiteral(u"Público general"), "clientePublico", "store", OpcionClienteHoja::publicoGeneral);
    fila(QStringLiteral("Cancelar"), "cancelar", "close", OpcionClienteHoja::cancelar);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast gives null for an empty or different content instead of
    // throwing, so a dialog closed without a choice falls through to nullopt.
    if (const auto* o = std::any_cast<OpcionClienteHoja>(&r)) co_return *o;
    co_return std::nullopt;
}

// Returns the type's code and the trimmed title, or nullopt if there is no window or the dialog is
// cancelled. The title is never empty in a returned value.
QCoro::Task<std::optional<TituloYTipoHoja>> mostrarDialogoTituloYTipoHoja(TituloYTipoHoja actual, QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 440);
    d->setObjectName(QStringLiteral("dialogoTituloTipoHoja"));
    auto* titulo = new QLabel(QStringLiteral(u"Corregir título y tipo"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloGrande"));
    titulo->setWordWrap(true);
    d->columna()->addWidget(titulo);
    auto* nota = new QLabel(QStringLiteral(u"Solo administrador. Úsalo si el título o el tipo se eligieron mal al crear la hoja."));
    nota->setWordWrap(true);
    d->columna()->addWidget(nota);
    auto* etiquetaTipo = new QLabel(QStringLiteral("Tipo de trabajo"));
    etiquetaTipo->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));
    d->columna()->addWidget(etiquetaTipo);
    auto* tipo = new QComboBox;
    tipo->setObjectName(QStringLiteral("tipoHoja"));
    for (const char* t : {"SOFTWARE", "CAMARAS", "COMPUTO", "COTIZACION", "SERVICIOS"}) {
        const QString codigo = QString::fromLatin1(t);
        // The label is what is seen and the code travels as item data; both the preselection and
        // the result work with the code.
        tipo->addItem(etiquetaTipoHojaTrabajo(codigo), codigo);
    }
    // findData gives -1 for a code that is not in the list, and max turns that into 0: an unlisted
    // type opens with SOFTWARE selected, and saving without touching the combo returns SOFTWARE.
    tipo->setCurrentIndex(std::max(0, tipo->findData(normalizarTipoHojaTrabajo(actual.tipo))));
    d->columna()->addWidget(tipo);
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("tituloHoja");
    op.etiqueta = QStringLiteral(u"Título");
    op.mayusculas = AppTextfieldRedondeado::Mayusculas::oraciones;
    auto* campo = new AppTextfieldRedondeado(op);
    campo->setTexto(actual.titulo);
    d->columna()->addWidget(campo);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* cancelar = botonEditorHoja(QStringLiteral("Cancelar"), "cancelar", "texto");
    auto* guardar = botonEditorHoja(QStringLiteral("Guardar"), "guardar", "lleno");
    fila->addWidget(cancelar);
    fila->addWidget(guardar);
    d->columna()->addLayout(fila);
    // Closes with an empty std::any, which the any_cast below reads as no answer.
    QObject::connect(cancelar, &QPushButton::clicked, d, [d] { d->cerrarCon({}); });
    QObject::connect(guardar, &QPushButton::clicked, d, [d, tipo, campo] {
        const QString t = campo->texto().trimmed();
        // A title of only spaces is empty after trimming; the return leaves the dialog open with
        // what was typed.
        if (t.isEmpty()) {
            AppSnackbar::banner(QStringLiteral("Hoja de trabajo"), QStringLiteral(u"El título es obligatorio"));
            return;
        }
        d->cerrarCon(std::any(TituloYTipoHoja{tipo->currentData().toString(), t}));
    });
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const auto* v = std::any_cast<TituloYTipoHoja>(&r)) co_return *v;
    co_return std::nullopt;
}

QCoro::Task<std::optional<SucursalEditResult>> mostrarEditorSucursalHoja(DatosEditorSucursalHoja datos,
                                                                         QWidget* contexto) {
    auto e = std::make_shared<EstadoEditorSucursalHoja>();
    // Trimmed because the name field's callback compares it with trimmed text; outer spaces would
    // otherwise count as an edit and drop the branch id.
    e->nombreOriginal = datos.nombreSucursal.trimmed();
    e->direccion = datos.direccionSucursal.trimmed();
    // Half a coordinate is no position: a latitude without a longitude opens the map with no pin.
    if (datos.latitud && datos.longitud) e->posicion = PosicionMapa{*datos.latitud, *datos.longitud};
    e->idSucursal = datos.idSucursal;
    // An id of 0 counts as having no branch, so "Quitar" is not offered.
    e->teniaSucursal = datos.idSucursal && *datos.idSucursal > 0;
    const qint64 idCliente = datos.idCliente;

    // The builder and its callbacks hold `e` by shared_ptr, so the state lasts as long as any of
    // them does.
    ConstructorContenidoModal contenido = [e, idCliente](PaginaModal& pagina) -> QWidget* {
        auto* cuerpo = new QWidget;
        auto* col = new QVBoxLayout(cuerpo);
        col->setContentsMargins(16, 12, 16, 12);
        col->setSpacing(12);
        auto* aviso = new QLabel(QStringLiteral(u"Se guarda en el cliente. La próxima vez que abras una hoja de este "
                                                u"negocio, verás esta sucursal y su ubicación."));
        aviso->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        aviso->setWordWrap(true);
        col->addWidget(aviso);
        auto* barra = new QProgressBar;
        barra->setObjectName(QStringLiteral("cargandoSucursales"));
        // Minimum and maximum both 0 make Qt draw a busy bar with no percentage, since the length
        // of the read is unknown.
        barra->setRange(0, 0);
        barra->setTextVisible(false);
        barra->setFixedHeight(2);
        col->addWidget(barra);
        auto* chips = new QWidget;
        chips->setObjectName(QStringLiteral("sucursalesRegistradas"));
        auto* colChips = new QVBoxLayout(chips);
        colChips->setContentsMargins(0, 0, 0, 0);
        chips->hide();
        col->addWidget(chips);

        AppTextfieldRedondeado::Opciones op;
        op.nombre = QStringLiteral("nombreSucursal");
        op.etiqueta = QStringLiteral("Nombre de sucursal");
        op.pista = QStringLiteral(u"Ej. Matriz, Sucursal Norte…");
        op.alCambiar = [e](const QString& t) {
            // Renaming detaches the form from the existing branch. Opened with "Matriz" and id 7,
            // typing "Matriz 2" clears the id; typing "Matriz" again does not bring it back, but
            // adding only a trailing space keeps it.
            if (e->idSucursal && t.trimmed() != e->nombreOriginal) e->idSucursal.reset();
        };
        e->nombre = new AppTextfieldRedondeado(op);
        e->nombre->setTexto(e->nombreOriginal);
        col->addWidget(e->nombre);

        auto* lugarMapa = new QVBoxLayout;
        col->addLayout(lugarMapa);
        // Replaces the map with one built from the current state, so `e` must be up to date before
        // calling it. Captures are by value because the chips call it after this builder has
        // returned.
        const auto ponerMapa = [e, lugarMapa] {
            // Null on the first call. Later the old map is destroyed when control returns to the
            // event loop, while `e->mapa` already points to the new one.
            if (e->mapa) e->mapa->deleteLater();
            MapaPinUbicacionCampo::Opciones m;
            m.posicion = e->posicion;
            m.texto = e->direccion;
            m.alCambiar = [e](PosicionMapa p, QString texto) {
                e->posicion = p;
                e->direccion = texto;
            };
            m.alQuitar = [e] {
                e->posicion.reset();
                e->direccion.clear();
            };
            m.altoMapa = 220;
            m.tituloMapa = QStringLiteral(u"Ubicación de la sucursal");
            m.nota = QStringLiteral(u"Marca el sitio para reutilizarlo en próximas hojas");
            e->mapa = new MapaPinUbicacionCampo(m);
            lugarMapa->addWidget(e->mapa);
        };
        ponerMapa();
        col->addStretch(1);

        auto* fila = new QHBoxLayout;
        if (e->teniaSucursal) {
            auto* quitar = botonEditorHoja(QStringLiteral("Quitar"), "quitarSucursal", "texto");
            QObject::connect(quitar, &QPushButton::clicked, &pagina, [p = &pagina] {
                SucursalEditResult r;
                // Only this flag is filled in; the name, id and coordinates keep their defaults,
                // so the receiver has to look at `quitar` before the rest.
                r.quitar = true;
                p->cerrarCon(std::any(r));
            });
            fila->addWidget(quitar);
        }
        fila->addStretch(1);
        auto* guardar = botonEditorHoja(QStringLiteral("Guardar en el cliente"), "guardarSucursal", "lleno");
        guardar->setIcon(iconoMaterial(QStringLiteral("save"), AppTheme::actual().colores.onPrimary, 18));
        QObject::connect(guardar, &QPushButton::clicked, &pagina, [e, p = &pagina] {
            const QString nombre = nombreSitioSucursalHoja(e->nombre->texto(), e->direccion, e->posicion.has_value());
            // Reached when no name could be formed from the text, address and pin; the page stays
            // open with its contents.
            if (nombre.isEmpty()) {
                AppSnackbar::desdeContexto(p, QStringLiteral(u"Indica el nombre del sitio o marca la ubicación"),
                                           QStringLiteral("Sucursal"));
                return;
            }
            SucursalEditResult r;
            r.nombre = nombre;
            r.nombreOriginal = e->nombreOriginal;
            r.direccion = e->direccion.trimmed();
            r.idSucursal = e->idSucursal;
            // Without a pin both coordinates go back without a value, not as 0, which would be a
            // real place.
            if (e->posicion) {
                r.latitud = e->posicion->latitud;
                r.longitud = e->posicion->longitud;
            }
            p->cerrarCon(std::any(r));
        });
        fila->addWidget(guardar);
        col->addLayout(fila);

        // Las sucursales del cliente se leen una vez, al abrir; sin ellas la página sirve igual.
        QPointer<QWidget> vivo(cuerpo);
        // The lambda captures nothing and takes everything as parameters: those are copied into
        // the coroutine's frame, whereas captures would live in the temporary lambda and be gone
        // after the first suspension.
        lanzar(
            // a mano: la página es de esta función libre; la lectura mira que siga abierta.
            [](QPointer<QWidget> vivo, qint64 id, QProgressBar* barra, QWidget* chips, QVBoxLayout* colChips,
               std::shared_ptr<EstadoEditorSucursalHoja> e, std::function<void()> ponerMapa) -> QCoro::Task<> {
                QList<ClienteSucursal> lista;
                // With no client service registered, or if the read fails, the list stays empty
                // and the page goes on without chips.
                if (auto* api = buscarSiExiste<ApiClienteService>()) {
                    auto lectura = api->listarSucursales(id);
                    auto leidas = co_await intentar(lectura);
                    lista = std::move(leidas).valorO({});
                }
                // The page may have closed during the wait. `barra`, `chips` and `colChips` are
                // raw pointers to widgets and layouts inside `cuerpo`, so this check has to come
                // before touching them.
                if (!vivo) co_return;
                // Hidden before the empty check, so the bar also stops when there is nothing to
                // list.
                barra->hide();
                if (lista.isEmpty()) co_return;
                auto* titulo = new QLabel(QStringLiteral("Sucursales ya registradas"));
                titulo->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
                colChips->addWidget(titulo);
                auto* cajaChips = new QWidget;
                auto* filaChips = new FilaAjustable(cajaChips, 8, Qt::AlignLeft);
                const QColor color = AppTheme::actual().colores.primary;
                for (const auto& suc : lista) {
                    auto* chip = botonEditorHoja(suc.nombreSucursal, "chipSucursal", "chip");
                    const bool conGps = suc.latitud && suc.longitud;
                    chip->setIcon(iconoMaterial(conGps ? QStringLiteral("place") : QStringLiteral("store"), color, 18));
                    // Valores sueltos, no opcionales, dentro de la lambda.
                    const qint64 idChip = suc.idSucursal.value_or(0);
                    const QString nombreChip = suc.nombreSucursal;
                    const QString direccionChip = suc.direccionTexto;
                    // The 0 is a filler: the click uses these two only when `conGps` is true.
                    const double latChip = suc.latitud.value_or(0);
                    const double lngChip = suc.longitud.value_or(0);
                    QObject::connect(chip, &QPushButton::clicked, chip,
                                     [e, idChip, nombreChip, direccionChip, conGps, latChip, lngChip, ponerMapa] {
                                         // The text goes first and the id after it: if setting the
                                         // text triggers the field's callback, a name different
                                         // from the original clears the id, and the next line then
                                         // puts the chip's own.
                                         e->nombre->setTexto(nombreChip);
                                         e->idSucursal = idChip > 0 ? std::optional<qint64>(idChip) : std::nullopt;
                                         e->direccion = direccionChip;
                                         if (conGps) {
                                             e->posicion = PosicionMapa{latChip, lngChip};
                                         } else {
                                             // A branch without coordinates also removes the
                                             // earlier pin; otherwise its name would be saved with
                                             // another branch's location.
                                             e->posicion.reset();
                                         }
                                         // Last, because the new map takes its pin and text from
                                         // the state just written.
                                         ponerMapa();
                                     });
                    filaChips->addWidget(chip);
                }
                colChips->addWidget(cajaChips);
                chips->show();
            }(vivo, idCliente, barra, chips, colChips, e, ponerMapa),
            QStringLiteral("EditorSucursalHoja"));
        return cuerpo;
    };
    AppModalPantallaCompleta::Opciones<SucursalEditResult> opciones;
    opciones.context = contexto;
    // The type asked for here is the one both page buttons wrap in std::any when closing; changing
    // one means changing the others.
    auto pagina =
        AppModalPantallaCompleta::mostrar<SucursalEditResult>(contenido, QStringLiteral(u"Sucursal / ubicación"), opciones);
    co_return co_await std::move(pagina);
}

} // namespace nuvra
