# Las dos órdenes del README: `make run` y `make test`. Ambas instalan lo que falte,
# configuran, compilan y después ejecutan el programa o las pruebas.
#
# Hay dos compilaciones: las pruebas en build/ (sin optimizar, lo más rápido de compilar) y
# el programa en build/programa/ (optimizado), que usan también `make bench` y
# `make capturas`. `make sanitizar` compila las pruebas aparte, en build/sanitizado/, con
# AddressSanitizer y UndefinedBehaviorSanitizer.
#
# Las tres se compilan con clang 16 de Debian (COMPILADOR): compila estas pruebas con menos
# tiempo de procesador que g++ 12 y sin las fallas de g++ 12 con los temporales de una espera de
# corrutina. Una carpeta configurada con otro compilador se configura de nuevo desde cero.

BUILD_DIR ?= build
PROGRAMA_DIR ?= $(BUILD_DIR)/programa
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja
COMPILADOR ?= clang++-16
FLAGS_PRUEBAS ?= -DCMAKE_BUILD_TYPE=Pruebas
FLAGS_PROGRAMA ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUVRA_PRUEBAS=OFF
SANITIZADO_DIR ?= $(BUILD_DIR)/sanitizado
FLAGS_SANITIZADO ?= -DCMAKE_BUILD_TYPE=Sanitizado -DNUVRA_BENCH=OFF -DNUVRA_CAPTURAS=OFF
BENCHS = bench_arranque bench_offline bench_busqueda bench_listas bench_sync_push bench_sync_catalogo \
         bench_inventario_local bench_borrador_venta bench_cinta_sintaxis bench_pdf_ventas \
         bench_busqueda_venta bench_historial bench_impresion bench_factura bench_cinta_pantalla bench_reporte_conciliacion bench_sugerencias bench_cobranza_salidas \
         bench_compatibles \
         bench_arbol_etiquetas \
         bench_clientes \
         bench_ahorros_pdf \
         bench_gps_archivo \
         bench_gps_cola \
         bench_mapa_pintado \
         bench_gps_comparacion \
         bench_etiquetas_pdf \
         bench_pedido_grupos \
         bench_ingreso_busqueda \
         bench_precarga_revision \
         bench_precarga_imagen \
         bench_avisos_agenda \
         bench_inventario_pdf \
         bench_imagen_compartir \
         bench_hoja_trabajo_pdf \
         bench_hojas_lista \
         bench_escaneo_offline \
         bench_apertura_pantallas \
         bench_escaneo_editor
# Las que toman el tamaño del catálogo de la línea de órdenes, para `make bench-escala`: cada
# una con sus argumentos (la descarga también a 25 000, para comparar el costo por artículo).
BENCHS_ESCALA = bench_escaneo_offline bench_sync_catalogo bench_sync_push bench_offline \
                bench_busqueda bench_sugerencias
ARGS_ESCALA_bench_escaneo_offline = --articulos=200000
ARGS_ESCALA_bench_sync_catalogo = --articulos=25000,200000
ARGS_ESCALA_bench_sync_push = --filas=50000
ARGS_ESCALA_bench_offline = --articulos=200000
ARGS_ESCALA_bench_busqueda = --articulos=200000
ARGS_ESCALA_bench_sugerencias = --articulos=200000
# Configura la carpeta $(1) con las opciones $(2) si no lo está o si su caché es de otro compilador.
define configurar_carpeta
	@if [ ! -f $(1)/build.ninja ] || ! grep -q '^CMAKE_CXX_COMPILER:.*$(COMPILADOR)$$' $(1)/CMakeCache.txt; then \
	  cmake --fresh -S . -B $(1) $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=$(COMPILADOR) $(2); fi
endef
ENTORNO = QT_QPA_PLATFORM=offscreen TZ=America/Mexico_City
# Cuántas veces más lenta que una máquina tranquila puede ser la que corre las pruebas
# (NUVRA_LENTITUD_PRUEBAS en el entorno, un entero): alarga igual las esperas de las pruebas
# y el plazo de ctest para cada programa. Ese plazo solo corta un programa colgado: ninguno pasa
# de 30 s en una máquina tranquila, un fallo cae en segundos (cada espera tiene su límite) y con
# la máquina cuatro veces ocupada el más lento sigue a muchos minutos del plazo (600 s; cuatro
# veces más con los sanitizadores, que ya cuentan su propia lentitud en las esperas).
LENTITUD ?= $(or $(NUVRA_LENTITUD_PRUEBAS),1)
PLAZO_PRUEBA = $(shell expr 600 \* $(LENTITUD))
PLAZO_SANITIZADO = $(shell expr 2400 \* $(LENTITUD))
# Lo que ctest muestra de un programa que falló, como mucho (el resto queda en su registro).
SALIDA_FALLIDA = --test-output-size-failed 200000

.PHONY: run test test-carga bench bench-escala capturas dependencias configurar compilar configurar-programa clean medir windows-check \
        sanitizar configurar-sanitizado windows windows-test

dependencias:
	@bash scripts/instalar-dependencias.sh

configurar: dependencias
	$(call configurar_carpeta,$(BUILD_DIR),$(FLAGS_PRUEBAS))

compilar: configurar
	cmake --build $(BUILD_DIR) -j $(JOBS)

configurar-programa: dependencias
	$(call configurar_carpeta,$(PROGRAMA_DIR),$(FLAGS_PROGRAMA))

run: configurar-programa
	cmake --build $(PROGRAMA_DIR) -j $(JOBS) --target nuvra
	$(PROGRAMA_DIR)/launcher/nuvra

test: compilar
	cd $(BUILD_DIR) && $(ENTORNO) NUVRA_LENTITUD_PRUEBAS=$(LENTITUD) ctest --output-on-failure $(SALIDA_FALLIDA) \
	  -j $(JOBS) --timeout $(PLAZO_PRUEBA)

# Las mismas pruebas con la máquina ocupada: dos ciclos sin fin por núcleo a la vez que ctest.
# Tienen que pasar igual, y no dejar carpetas; en dos núcleos, `taskset -c 0,1 make test-carga`
# (los ciclos y las pruebas heredan los núcleos, y nproc cuenta solo esos).
test-carga: compilar
	@bash scripts/probar-con-carga.sh $(BUILD_DIR) $(JOBS) $(PLAZO_PRUEBA) $(LENTITUD)

bench: configurar-programa
	cmake --build $(PROGRAMA_DIR) -j $(JOBS) --target $(BENCHS)
	for b in $(BENCHS); do $(ENTORNO) $(PROGRAMA_DIR)/bench/$$b || exit 1; done

# Las mismas pruebas de rendimiento al tamaño de un distribuidor (200 000 artículos, 50 000
# filas por subir), con su ancla y la detención más larga de la ventana en la misma corrida.
# Cada una corre dos veces: con todos los núcleos y solo en dos (taskset), como en el equipo
# de una tienda.
bench-escala: configurar-programa
	cmake --build $(PROGRAMA_DIR) -j $(JOBS) --target $(BENCHS_ESCALA)
	$(foreach b,$(BENCHS_ESCALA),echo "== $(b): todos los núcleos" && \
	  $(ENTORNO) $(PROGRAMA_DIR)/bench/$(b) $(ARGS_ESCALA_$(b)) && \
	  echo "== $(b): dos núcleos (taskset -c 0,1)" && \
	  $(ENTORNO) taskset -c 0,1 $(PROGRAMA_DIR)/bench/$(b) $(ARGS_ESCALA_$(b)) &&) true

# La galería del kit y las pantallas registradas, en claro y oscuro, en build/capturas/.
capturas: configurar-programa
	cmake --build $(PROGRAMA_DIR) -j $(JOBS) --target capturas
	$(ENTORNO) $(PROGRAMA_DIR)/tools/capturas/capturas $(BUILD_DIR)/capturas

# Las pruebas con AddressSanitizer y UndefinedBehaviorSanitizer, en su propia carpeta: lo que
# lee o escribe memoria ya liberada, se sale de un arreglo o tiene un comportamiento indefinido
# detiene la prueba con su informe. Compila todo otra vez (el doble que `make test`), así que no
# forma parte de `make test`. Cada informe se sigue hasta su causa; en scripts/sanitizar.supp
# solo van fallas dentro de Qt o de otras bibliotecas del sistema.
# Con LeakSanitizer: lo que Qt guarda hasta la salida sigue alcanzable y no se informa; lo poco
# que fontconfig y QtPdf pierden por su cuenta está en las supresiones, así que una fuga informada
# es del programa o de su prueba.
SUPRESIONES = $(CURDIR)/scripts/sanitizar.supp
ENTORNO_SANITIZADO = ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer \
                     ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_init_order=1 \
                     LSAN_OPTIONS=suppressions=$(SUPRESIONES) \
                     UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

configurar-sanitizado: dependencias
	$(call configurar_carpeta,$(SANITIZADO_DIR),$(FLAGS_SANITIZADO))

sanitizar: configurar-sanitizado
	cmake --build $(SANITIZADO_DIR) -j $(JOBS)
	cd $(SANITIZADO_DIR) && $(ENTORNO) $(ENTORNO_SANITIZADO) NUVRA_LENTITUD_PRUEBAS=$(LENTITUD) \
	  ctest --output-on-failure $(SALIDA_FALLIDA) -j $(JOBS) --timeout $(PLAZO_SANITIZADO)

# Las unidades de Windows del lanzador con el compilador cruzado de mingw-w64 (compilar y
# enlazar, sin ejecutar). No forma parte de `make test`.
windows-check: configurar
	@bash scripts/comprobar-windows.sh $(BUILD_DIR)

# El programa para Windows en build-windows/nuvra/ (nuvra.exe con sus DLL y complementos), y las
# pruebas compiladas para Windows y corridas en wine. Piden antes el Qt para Windows
# (scripts/qt-windows.sh); ninguna de las dos forma parte de `make test`.
WINDOWS_DIR ?= build-windows
windows:
	@JOBS=$(JOBS) bash scripts/windows/compilar.sh $(WINDOWS_DIR)

windows-test:
	@JOBS=$(JOBS) bash scripts/windows/probar.sh $(WINDOWS_DIR)-pruebas

# Lo que costó la última compilación de las pruebas (tiempo por objeto, los más lentos).
medir:
	@bash scripts/medir-compilacion.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
