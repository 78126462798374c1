// El guardado del formulario de artículo: las negativas en su orden, el camino sin red (el
// catálogo del equipo) y el camino con red (fotos, descripción, alta o cambio, relacionados,
// borrador y listado).
#include "core/auth/app_capacidades.h"
#include "core/formato/formato_cantidad.h"
#include "core/network/claves_en_duda.h"
#include "core/network/mensajes_error_http.h"
#include "core/network/url_helpers.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/offline_articulo_repository.h"
#include "core/offline/offline_db.h"
#include "marco/operacion_guardada_offline.h"
#include "core/services/descripcion_html_service.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "core/ui/aviso_comprometido.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "models/datos_articulo.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"
#include "modulos/articulos/articulos_navigation.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "services/api_articulo_service.h"
#include "services/capacidades_service.h"

#include <QPointer>
#include <QRegularExpression>
#include <cmath>
#include <exception>

namespace nuvra {

namespace {

// Gives nullopt both when no CapacidadesService is registered and when the service holds no
// capabilities yet. guardar() reads either case as not having the right, so the web link is left
// out.
std::optional<AppCapacidades> capacidadesGuardadoArticulo() {
    auto* servicio = buscarSiExiste<CapacidadesService>();
    if (!servicio) return std::nullopt;
    return servicio->capacidades.value();
}

// With no ConnectivityService registered the answer is false: the save goes on as if there were
// network.
bool sinRedGuardadoArticulo() {
    auto* red = buscarSiExiste<ConnectivityService>();
    return red && red->estaOffline();
}

// Being offline is not enough: the device database must be open too. Offline with no open
// database, guardar() still skips the SKU checks, which look at sinRedGuardadoArticulo(), but
// enviarGuardado_ takes the network path.
bool guardadoArticuloEsOffline() {
    return sinRedGuardadoArticulo() && OfflineDb::abiertaEnRegistro();
}

} // namespace

// Pairs ids and URLs by slot and drops the slots without a URL, keeping the order. The result is
// compacted: with URLs in slots 1 and 3 and none in 2, the list has two items and the photo of
// slot 3 becomes the second. Its indexes are therefore no longer slot numbers.
QList<ImagenArticulo> AgregarArticulosController::imagenesParaGuardar_(const QList<std::optional<qint64>>& ids,
                                                                     const QList<std::optional<QString>>& urls) const {
    QList<ImagenArticulo> l;
    for (qsizetype i = 0; i < urls.size(); ++i) {
        const QString url = urls[i].value_or(QString()).trimmed();
        if (url.isEmpty()) continue;
        // If the ids list is shorter than the URLs, the image still goes, without a resource id.
        l.push_back(ImagenArticulo{i < ids.size() ? ids[i] : std::nullopt, url});
    }
    return l;
}

// Uploads one photo at a time and writes its id and URL over the same index, so both lists stay
// aligned with the slots. They must have the same length, because the loop is bounded by urls
// alone. They are references: the caller has to keep them alive until this task ends, as
// enviarGuardado_ does by awaiting it. If an upload throws, the article is not sent.
QCoro::Task<> AgregarArticulosController::subirFotosNuevasSiHay_(QList<std::optional<qint64>>& ids,
                                                               QList<std::optional<QString>>& urls) {
    const QList<std::optional<QString>> rutas = rutasImagenLocal();
    for (qsizetype i = 0; i < rutas.size() && i < urls.size(); ++i) {
        const QString ruta = rutas[i].value_or(QString()).trimmed();
        // No local path means there is nothing new in that slot, so the id and URL it already had
        // stay as they are.
        if (ruta.isEmpty()) continue;
        auto subida = apiArticulo_->subirImagenArticulo({}, {}, ruta);
        const auto r = co_await std::move(subida);
        ids[i] = r.idRecurso;
        urls[i] = r.accessUrl;
    }
}

// Names the fields whose value in the form differs from the loaded article. guardarSinRed_ uses
// the list to tell the user what was left out when an edit is stored field by field. A new field
// that this path cannot carry has to be added here, or it would be lost without notice.
QStringList AgregarArticulosController::camposQueNoViajanSinRed_(double stockMinimo) const {
    // Lo que se compara: el artículo cargado al editar, o los valores de un alta.
    ArticuloListaItem base;
    if (editando() && registroCargado_) base = *registroCargado_;
    QStringList nombres;
    if (stockMinimo != base.stockMinimo) nombres << QStringLiteral(u"stock mínimo");
    if (separarGananciaInventario.value() != base.separarGananciaInventario)
        nombres << QStringLiteral("separar ganancia");
    if (esServicio.value() != base.esServicio) nombres << QStringLiteral("es servicio");
    if (excluirMasVendidos.value() != base.excluirMasVendidos) nombres << QStringLiteral(u"excluir de más vendidos");
    // While the warehouse fields have not been edited they are not sent either, so a difference in
    // them is not something the user tried to save.
    if (camposAlmacenEditados) {
        // The saved location is trimmed and put in capitals before comparing, so a stored "a-3 "
        // counts as "A-3" and does not appear as a change.
        if (ubicacionNormalizada() != base.ubicacion.trimmed().toUpper()) nombres << QStringLiteral(u"ubicación");
        if (controlaSerie.value() != base.controlaSerie) nombres << QStringLiteral(u"control de número de serie");
        if (unidadMedida.value() != base.unidadMedida) nombres << QStringLiteral("unidad");
        if (permiteDecimales.value() != base.permiteDecimales) nombres << QStringLiteral("decimales");
    }
    if (idProveedorPreferido.value() != base.idProveedorPreferido) nombres << QStringLiteral("proveedor preferido");
    return nombres;
}

// Both the draft and the pending task are found through the form's current state. It must
// therefore run before limpiarCamposFormulario(), while idArticulo and claveRecursoPendiente()
// still point to what was being edited.
void AgregarArticulosController::limpiarPendienteYBorradorTrasGuardar_() {
    ArticuloBorradorStore().limpiar(idArticulo.value());
    if (auto* tareas = buscarSiExiste<TareasPendientesService>())
        tareas->descartarPorTipoRecurso(kTipoPendiente, claveRecursoPendiente());
}

// Reloads the page the list is on. If no list controller is registered, it does nothing.
QCoro::Task<> AgregarArticulosController::refrescarListadoSiVisible_() {
    if (auto* lista = buscarSiExiste<ListarArticulosController>()) {
        auto recarga = lista->recargarPaginaActual();
        co_await std::move(recarga);
    }
}

// Runs after the article itself is saved, because it needs its id. The previous relations are read
// before writing the new ones: afterwards the server would no longer return them, and the list
// needs both sets to update the articles that stop being related as well as the new ones.
QCoro::Task<> AgregarArticulosController::guardarRelacionados_(qint64 id) {
    auto lectura = apiArticulo_->obtenerRelacionados(id);
    auto leidos = co_await intentar(lectura);
    // Sin los de antes, se comparan contra ninguno.
    const QList<qint64> antes = std::move(leidos).valorO({});
    QList<ArticuloRelacionAgrupada> relaciones;
    const auto grupos = grupoRelacionado.value();
    const auto inversos = grupoInversoRelacionado.value();
    // A related id with no entry in either group map gets that map's default value, so an
    // ungrouped relation is still sent.
    for (qint64 r : idsRelacionados.value())
        relaciones.push_back(ArticuloRelacionAgrupada{r, grupos.value(r), std::nullopt, inversos.value(r)});
    auto envio = apiArticulo_->guardarRelacionesAgrupadas(id, relaciones);
    const auto guardadas = co_await intentar(envio);
    // A failure here is told but not passed on: the article is already saved, and the caller goes
    // on closing or emptying the form as after a good save.
    if (!guardadas) {
        _avisar(QStringLiteral("Relacionados"), QStringLiteral("No se pudieron guardar los productos relacionados"));
        co_return;
    }
    // The new set is built from what the service returned, not from the ids sent, so the list
    // shows what was really stored.
    QList<qint64> ahora;
    for (const auto& g : *guardadas)
        ahora.push_back(g.idArticulo);
    if (auto* lista = buscarSiExiste<ListarArticulosController>())
        lista->sincronizarRelacionadosTrasGuardar(id, antes, ahora);
}

// Checks go from cheap to final in a fixed order, and the first one that fails shows its notice
// and leaves with guardando untouched. Once they pass, it marks the form as busy, hands the values
// to enviarGuardado_ and decides from its outcome who puts the form back in its resting state.
QCoro::Task<> AgregarArticulosController::guardar() {
    const auto caps = capacidadesGuardadoArticulo();
    // 1. El derecho de alta y edición.
    if (!puedeMutarArticulo()) {
        _avisar(QStringLiteral("Sin permiso"), QStringLiteral(u"No tienes permiso para alta o edición de artículos."));
        co_return;
    }
    // 2. Lo que se lee del formulario.
    const QString nombre = nombreCtrl.texto().trimmed();
    const QString sku = skuCtrl.texto().trimmed();
    const QString skuProveedor = skuProveedorCtrl.texto().trimmed();
    const QString codigoBarras = codigoBarrasCtrl.texto().trimmed().toUpper();
    // Both prices may come back empty when the text is not a number. They are kept as optionals
    // and checked further down, so that the name and SKU notices come first.
    const auto venta = precioVentaNeto();
    const auto compra = precioCompraNeto();
    const QString notas = notasInternasCtrl.texto().trimmed();

    // 3. La descripción: sus imágenes incrustadas suben solo con red.
    QString descripcion = descripcionHtml.trimmed();
    if (!guardadoArticuloEsOffline() && !descripcion.isEmpty() && apiArticulo_) {
        ApiArticuloService* api = apiArticulo_;
        auto proceso = DescripcionHtmlService::procesarImagenesEmbebidas(
            descripcionHtml, [api](QByteArray bytes, QString nombreArchivo) -> QCoro::Task<QString> {
                // The bytes and the name arrive by value so that this coroutine's frame owns them
                // while the upload is waiting.
                auto subida = api->subirImagenArticulo(bytes, nombreArchivo);
                const auto r = co_await std::move(subida);
                co_return r.accessUrl;
            });
        const QString procesada = co_await std::move(proceso);
        // The processed text goes back to the form too. If a later check refuses the save, the
        // next attempt starts from this text and not from the one with the embedded images.
        descripcionHtml = procesada;
        descripcion = procesada.trimmed();
    }

    // 4. El link web, solo con su derecho.
    const bool conUrl = caps && caps->tiene(QStringLiteral("campo.articulos.url_web"));
    // Three states are kept apart: nullopt without the right to the field, an empty string when
    // the user cleared the link, and the normalized URL otherwise. Merging the first two would
    // make "not allowed to touch it" look like "delete it".
    std::optional<QString> urlWeb;
    if (conUrl) {
        const QString texto = urlWebCtrl.texto().trimmed();
        if (texto.isEmpty()) {
            urlWeb = QString();
        } else {
            urlWeb = normalizarUrlWebArticulo(texto);
            if (!urlWeb) {
                _avisar(QStringLiteral(u"Validación"),
                        QStringLiteral("El link web no es válido. Ejemplo: https://www.proveedor.com/producto/123"));
                co_return;
            }
        }
    }
    // 5 a 11.
    if (nombre.isEmpty()) {
        _avisar(QStringLiteral("Validacion"), QStringLiteral("nombreArticulo es obligatorio"));
        co_return;
    }
    if (sku.isEmpty()) {
        _avisar(QStringLiteral("Validacion"), QStringLiteral("sku es obligatorio"));
        co_return;
    }
    // These answers depend on the server, so offline they are not required. The waiting checks
    // come before the availability ones, since the result of an unfinished validation may belong
    // to an earlier text.
    if (!sinRedGuardadoArticulo()) {
        const QString titulo = QStringLiteral(u"Validación");
        if (validandoSku()) {
            _avisar(titulo, QStringLiteral(u"Espera un momento, aún validamos el SKU"));
            co_return;
        }
        if (validandoSkuProveedor()) {
            _avisar(titulo, QStringLiteral(u"Espera un momento, aún validamos el SKU proveedor"));
            co_return;
        }
        // Compares with false on purpose: it stops on a definite "already taken", not on the lack
        // of an answer.
        if (skuDisponible() == false) {
            _avisar(titulo, QStringLiteral("El SKU ya existe, usa uno diferente"));
            co_return;
        }
        if (!skuProveedor.isEmpty() && skuProveedorDisponible() == false) {
            _avisar(titulo, QStringLiteral("El SKU proveedor ya existe, usa uno diferente"));
            co_return;
        }
    }
    if (!codigoBarras.isEmpty() && avisoCodigoBarras.value()) {
        _avisar(QStringLiteral(u"Validación"), QStringLiteral(u"Código de barras: ") + *avisoCodigoBarras.value());
        co_return;
    }
    // Must come before the general price check: the user cannot correct a cost field that is
    // hidden, so this notice says where to show it.
    if (!compra && !mostrarPrecioCompra()) {
        _avisar(QStringLiteral("Validacion"),
                QStringLiteral(u"Falta el costo de compra: está oculto en Configuración → Campos visibles en artículos."));
        co_return;
    }
    if (!venta || !compra) {
        _avisar(QStringLiteral("Validacion"), QStringLiteral("Los precios deben ser numericos"));
        co_return;
    }
    if (advertenciaSepararSinMargen()) {
        _avisar(QStringLiteral(u"Reinversión"),
                QStringLiteral(u"Separar ganancia está activo pero el margen es ≤ 0. Ajusta precios o desactiva la opción."));
        co_return;
    }
    // 12 a 14: existencias.
    const double stockMinimo = parsearCantidad(stockMinimoCtrl.texto(), permiteDecimales.value()).value_or(0);
    // The form's stock is updated here, and enviarGuardado_ and guardarSinRed_ read it from there
    // rather than as a parameter. With decimals it comes from the text, so "12.5" becomes 12.5;
    // without them the stored value is rounded, and 2.5 becomes 3.
    if (permiteDecimales.value()) {
        const auto leido = parsearCantidad(stockDecimalCtrl.texto(), true);
        if (!leido || *leido < 0) {
            _avisar(QStringLiteral(u"Validación"), QStringLiteral("Escribe un stock válido (ej. 12.5)"));
            co_return;
        }
        stock = *leido;
    } else {
        stock = std::round(stock.value());
    }
    // A minimum stock that cannot be read has already become 0 and passes. What stops here is a
    // number below zero.
    if (stockMinimo < 0) {
        _avisar(QStringLiteral(u"Validación"), QStringLiteral(u"Stock mínimo no puede ser negativo"));
        co_return;
    }
    // 15 y 16: claves SAT.
    const QString claveProdServ = claveProdServCtrl.texto().trimmed();
    static const QRegularExpression ochoDigitos(QStringLiteral(R"(^\d{8}$)"));
    // Empty is accepted. Otherwise it takes exactly eight digits: "01010101" passes, while
    // "1010101" and "0101010A" do not.
    if (!claveProdServ.isEmpty() && !ochoDigitos.match(claveProdServ).hasMatch()) {
        _avisar(QStringLiteral(u"Validación"), QStringLiteral(u"ClaveProdServ SAT debe ser 8 dígitos o vacía"));
        co_return;
    }
    QString claveUnidad = claveUnidadCtrl.texto().trimmed().toUpper();
    if (claveUnidad.isEmpty()) claveUnidad = QStringLiteral("H87");
    QString objeto = objetoImp.value().trimmed();
    if (objeto.isEmpty()) objeto = QStringLiteral("02");
    if (!QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04")}.contains(objeto)) {
        _avisar(QStringLiteral(u"Validación"), QStringLiteral("ObjetoImp debe ser 01, 02, 03 o 04"));
        co_return;
    }
    // 17 y 18: clasificación.
    if (!idPuesto(idDepartamento.value())) {
        _avisar(QStringLiteral(u"Validación"), QStringLiteral("Selecciona un departamento"));
        co_return;
    }
    // A category chosen by hand wins. Without one, it is inferred from the selected tags, and it
    // is refused if they point to different categories. The resulting id travels as a parameter
    // and the form's own selection does not change.
    std::optional<qint64> categoria = idCategoriaArticulo.value();
    if (!idPuesto(categoria)) {
        const auto inferida =
            inferirCategoriaDesdeEtiquetasEnGrupos(gruposEtiquetas.value(), etiquetasSeleccionadasIds.value());
        if (inferida.conflicto) {
            _avisar(QStringLiteral(u"Validación"),
                    QStringLiteral("Las etiquetas seleccionadas pertenecen a categorias distintas. Elige una sola categoria."));
            co_return;
        }
        categoria = inferida.idCategoria;
    }
    // 19. Un guardado a la vez.
    if (guardando.value()) co_return;
    guardando = true;
    redibujar_();

    auto escritura =
        enviarGuardado_(nombre, sku, skuProveedor, codigoBarras, descripcion, notas, urlWeb, claveProdServ,
                        claveUnidad, objeto, *venta, *compra, stockMinimo, categoria);
    // There are four outcomes. True: enviarGuardado_ already left the form as it should be. False:
    // it was saved on the device, and guardando is released at the end. With guardado(): the
    // creation ended up stored offline. Otherwise it failed, and the fields stay filled in for
    // another try.
    const auto hecho = co_await intentar(escritura);
    // Un guardado que llegó a su fin ya dejó el formulario como va.
    if (hecho && *hecho) co_return;
    if (const auto* o = hecho.guardado()) {
        // La conexión se cortó mientras esperaba el alta: quedó en el equipo, como la de sin red.
        guardado = true;
        _avisar(QStringLiteral("Offline"), o->mensaje(), 4);
        if (modoDialogo) {
            guardando = false;
            _cerrarPresentacion(true);
            co_return;
        }
        // The draft goes first, while the form still has the id it is looked up by.
        limpiarPendienteYBorradorTrasGuardar_();
        limpiarCamposFormulario();
    } else if (!hecho) {
        _avisar(QStringLiteral("Error"), textoDeFalla_(hecho.fallo()));
    }
    guardando = false;
    redibujar_();
}

// Returns true when the network path finished and has already reset the form, and false when the
// offline path did the saving, so that guardar() runs its common ending. The network is looked at
// again here, since it may have changed while guardar() was waiting for the description.
QCoro::Task<bool> AgregarArticulosController::enviarGuardado_(
    QString nombre, QString sku, QString skuProveedor, QString codigoBarras, QString descripcion,
    QString notas, std::optional<QString> urlWeb, QString claveProdServ, QString claveUnidad, QString objeto,
    double precioVenta, double precioCompra, double stockMinimo, std::optional<qint64> categoria) {
    if (guardadoArticuloEsOffline()) {
        auto sinRed =
            guardarSinRed_(nombre, sku, skuProveedor, codigoBarras, descripcion, notas, urlWeb, claveProdServ,
                           claveUnidad, objeto, precioVenta, precioCompra, stockMinimo, categoria);
        co_await std::move(sinRed);
        co_return false;
    }
    DatosArticulo d;
    d.nombreArticulo = nombre.toUpper();
    d.descripcion = descripcion.isEmpty() ? std::nullopt : std::optional<QString>(descripcion);
    d.notasInternas = notas.isEmpty() ? std::nullopt : std::optional<QString>(notas);
    // Sin el derecho el campo no se muestra: mandarlo vacío borraría lo guardado.
    d.enviarNotasInternas = puedeVerNotasInternas();
    d.urlWeb = urlWeb;
    d.sku = sku.toUpper();
    d.skuProveedor = skuProveedor.toUpper();
    d.codigoBarras = codigoBarras;
    d.claveProdServ = claveProdServ;
    d.claveUnidad = claveUnidad;
    d.objetoImp = objeto;
    d.precioVenta = precioVenta;
    d.precioCompra = precioCompra;
    // As with the notes, these flags tell a field the user cannot see from one left empty.
    d.enviarPrecioCompra = puedeVerPrecioCompra();
    d.enviarSkuProveedor = puedeVerSkuProveedor();
    d.stock = stock.value();
    d.stockMinimo = stockMinimo;
    // When editing, these four values are filled in only if the user touched them; a new article
    // always carries them.
    if (!editando() || camposAlmacenEditados) {
        d.unidadMedida = unidadMedida.value();
        d.permiteDecimales = permiteDecimales.value();
        d.ubicacion = ubicacionNormalizada();
        d.controlaSerie = controlaSerie.value();
    }
    d.separarGananciaInventario = separarGananciaInventario.value();
    d.esServicio = esServicio.value();
    d.excluirMasVendidos = excluirMasVendidos.value();
    d.idProveedorPreferido = idProveedorPreferido.value();
    d.idDepartamento = idDepartamento.value();
    d.idCategoriaArticulo = categoria;
    d.idEtiquetas = etiquetasSeleccionadasIds.value();

    QList<std::optional<qint64>> ids = idsRecursoImagen();
    QList<std::optional<QString>> urls = urlsImagenRemota();
    // Has to come before the uploads, which use apiArticulo_ without checking it. The offline path
    // has already left by this point and does not need the client.
    if (!apiArticulo_) throw std::logic_error("Falta el cliente de artículos");
    auto subidas = subirFotosNuevasSiHay_(ids, urls);
    co_await std::move(subidas);
    {
        // The slots are read again after the uploads, and the index is limited by both sizes,
        // because the strip may have grown or shrunk meanwhile.
        QList<HuecoImagenArticulo> huecos = huecosImagen.value();
        for (qsizetype i = 0; i < huecos.size() && i < ids.size(); ++i) {
            huecos[i].idRecurso = ids[i];
            huecos[i].urlRemota = urls[i];
        }
        huecosImagen = huecos;
    }
    const QList<ImagenArticulo> imagenes = imagenesParaGuardar_(ids, urls);
    // The comma joins both assignments into one statement, so the if governs the id and the URL
    // together. Splitting it with a semicolon would read imagenes[0] on an empty list. The
    // positions are those of the compacted list, not the slots.
    if (imagenes.size() > 0) d.idRecursoImagen = imagenes[0].idRecurso, d.imagenUrl = imagenes[0].url;
    if (imagenes.size() > 1) d.idRecursoImagen2 = imagenes[1].idRecurso, d.imagenUrl2 = imagenes[1].url;
    if (imagenes.size() > 2) d.idRecursoImagen3 = imagenes[2].idRecurso, d.imagenUrl3 = imagenes[2].url;
    // The full list goes on a new article or when the strip was changed. An edit that did not
    // touch the photos leaves it unset.
    if (!editando() || imagenesModificadas) d.imagenes = imagenes;

    if (editando()) {
        // The dereference relies on editando() being true only while idArticulo has a value.
        const qint64 id = *idArticulo.value();
        auto envio = apiArticulo_->actualizarArticulo(id, d);
        const ArticuloListaItem a = co_await std::move(envio);
        co_await refrescarListadoSiVisible_();
        co_await guardarRelacionados_(id);
        articuloGuardado = a;
        _avisar(QStringLiteral("Listo"), QStringLiteral("Cambios guardados: ") + a.nombre, 2);
        guardando = false;
        if (modoDialogo) {
            _cerrarPresentacion(true);
        } else {
            limpiarPendienteYBorradorTrasGuardar_();
            ArticulosNavigation::regresarAlInventarioTrasCambio();
        }
        co_return true;
    }
    // La misma clave mientras no se sepa si el intento anterior llegó al servidor.
    const QString clave =
        clavesAlta_.clave(QStringLiteral("articulo"), sku + u'-' + nombre, QStringLiteral("alta"));
    // El alta es de la sesión: si el formulario se cierra mientras espera, sigue y el shell avisa.
    auto envio = SesionUsuario::actual()->comprometer<ArticuloListaItem>(
        QStringLiteral("Articulos.alta"),
        [api = apiArticulo_, claves = clavesAlta_, clave, d] { return claves.esperar(clave, api->crearArticulo(d, clave)); },
        avisoComprometido<ArticuloListaItem>(QStringLiteral("Guardado"),
                                             QStringLiteral("El producto ") + nombre +
                                                 QStringLiteral(u" ya está en el inventario."),
                                             QStringLiteral("Offline")));
    // The key is asked for with the SKU and name as typed, not in capitals: "a1" and "Taza" give
    // "a1-Taza", although the data carry "A1" and "TAZA". Trying again with the same text asks for
    // the same key; correcting the name asks for another.
    const ArticuloListaItem a = co_await std::move(envio);
    co_await guardarRelacionados_(a.idArticulo);
    articuloGuardado = a;
    guardado = true;
    if (modoDialogo) {
        _avisar(QStringLiteral("Guardado"),
                QStringLiteral(u"El producto ") + a.nombre + QStringLiteral(u" ya está en el inventario."),
                4);
        co_await refrescarListadoSiVisible_();
        guardando = false;
        _cerrarPresentacion(true);
    } else {
        _avisar(QStringLiteral("Guardado"),
                QStringLiteral("El producto ") + a.nombre +
                    QStringLiteral(" ya esta en el inventario. Los campos quedaron vacios: puedes cargar "
                                   "otro o volver al listado."),
                4);
        limpiarPendienteYBorradorTrasGuardar_();
        limpiarCamposFormulario();
        guardando = false;
    }
    redibujar_();
    co_return true;
}

// Saves to the device catalogue with the values guardar() already checked. Unlike the network
// path, photos are handed over as local paths and the description keeps its embedded images. It
// leaves by creation or by edit, and each one shows its own notice.
QCoro::Task<> AgregarArticulosController::guardarSinRed_(QString nombre, QString sku, QString skuProveedor,
                                                       QString codigoBarras, QString descripcion, QString notas,
                                                       std::optional<QString> urlWeb, QString claveProdServ,
                                                       QString claveUnidad, QString objeto, double venta,
                                                       double compra, double stockMinimo,
                                                       std::optional<qint64> categoria) {
    DatosArticuloOffline d;
    d.claveProdServ = claveProdServ;
    d.claveUnidad = claveUnidad;
    d.codigoBarras = codigoBarras;
    d.descripcion = descripcion;
    d.idCategoriaArticulo = categoria;
    d.idDepartamento = idDepartamento.value();
    d.precioCompra = compra;
    d.precioVenta = venta;
    d.idEtiquetas = etiquetasSeleccionadasIds.value();
    d.nombre = nombre.toUpper();
    d.notasInternas = notas;
    d.objetoImp = objeto;
    d.sku = sku.toUpper();
    d.skuProveedor = skuProveedor.toUpper();
    // El catálogo del equipo guarda las existencias con sus decimales: 12.5 no sube como 13.
    d.stock = permiteDecimales.value() ? stock.value() : std::round(stock.value());
    d.urlWeb = urlWeb;
    InventarioArticuloOffline inv;
    inv.stockMinimo = stockMinimo;
    inv.separarGananciaInventario = separarGananciaInventario.value();
    inv.esServicio = esServicio.value();
    inv.excluirMasVendidos = excluirMasVendidos.value();
    inv.idProveedorPreferido = idProveedorPreferido.value();
    if (!editando() || camposAlmacenEditados) {
        inv.unidadMedida = unidadMedida.value();
        inv.permiteDecimales = permiteDecimales.value();
        inv.ubicacion = ubicacionNormalizada();
        inv.controlaSerie = controlaSerie.value();
    }
    d.inventario = inv;
    const QList<std::optional<QString>> rutas = rutasImagenLocal();
    bool fotosDeMas = false;
    for (qsizetype i = 0; i < rutas.size(); ++i) {
        const QString ruta = rutas[i].value_or(QString()).trimmed();
        // Here the position is the slot's own, without compacting. With a saved photo in slots 1
        // and 2 and a new one in 3, the first two stay empty and the third has the path. From the
        // fourth on nothing is stored, and the notice appears only if one of those slots has a new
        // photo.
        if (i < 3) {
            d.imagenes[size_t(i)] = ruta;
        } else if (!ruta.isEmpty()) {
            fotosDeMas = true;
        }
    }
    QString aviso;
    if (fotosDeMas)
        aviso += QStringLiteral(u" Sin conexión solo se guardan las primeras 3 fotos; agrega la 4 en adelante con internet.");
    auto& repo = buscar<OfflineArticuloRepository>();
    if (!editando()) {
        auto alta = repo.crearArticuloOffline(d);
        const Json fila = co_await std::move(alta);
        const ArticuloListaItem a = ArticuloListaItem::fromJson(fila);
        articuloGuardado = a;
        guardado = true;
        _avisar(QStringLiteral("Offline"),
                QStringLiteral("Producto ") + a.nombre + QStringLiteral(" guardado localmente. Se subirá al tener internet.") +
                    aviso,
                aviso.isEmpty() ? 4 : 6);
        if (modoDialogo) {
            co_await refrescarListadoSiVisible_();
            guardando = false;
            _cerrarPresentacion(true);
        } else {
            // guardando is not released here: enviarGuardado_ returns false after this path, and
            // guardar() does it at the end.
            limpiarPendienteYBorradorTrasGuardar_();
            limpiarCamposFormulario();
        }
        co_return;
    }
    const qint64 id = *idArticulo.value();
    // Lo que se calcula antes: el guardado puede dejar el formulario con otros valores.
    const QStringList noViajan = camposQueNoViajanSinRed_(stockMinimo);
    auto cambio = repo.actualizarArticuloOffline(id, d);
    // The result says whether the edit was stored field by field. Only then are the fields in
    // noViajan left out, so otherwise the list is not mentioned.
    const bool porCampos = co_await std::move(cambio);
    // El cambio campo por campo de un artículo del servidor solo lleva sus campos fijos.
    if (porCampos && !noViajan.isEmpty())
        aviso += QStringLiteral(u" Sin conexión no se guardaron: ") + noViajan.join(QStringLiteral(", ")) +
                 QStringLiteral(u"; guárdalos de nuevo con internet.");
    _avisar(QStringLiteral("Offline"),
            QStringLiteral(u"Cambios guardados localmente. Se subirán al tener internet.") + aviso,
            aviso.isEmpty() ? std::nullopt : std::optional<int>(6));
    if (modoDialogo) {
        co_await refrescarListadoSiVisible_();
        guardando = false;
        _cerrarPresentacion(true);
    } else {
        guardando = false;
        ArticulosNavigation::regresarAlInventarioTrasCambio();
    }
}

} // namespace nuvra
