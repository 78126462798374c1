# Las dos órdenes del README: `make run` y `make test`. Ambas instalan lo que falte,
# configuran, compilan y después ejecutan el programa o las pruebas.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test bench capturas dependencias configurar compilar clean

dependencias:
	@bash scripts/instalar-dependencias.sh

configurar: dependencias
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS); fi

compilar: configurar
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: compilar
	$(BUILD_DIR)/launcher/nuvra

test: compilar
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen TZ=America/Mexico_City \
		ctest --output-on-failure -j $(JOBS) --timeout 120

bench: compilar
	QT_QPA_PLATFORM=offscreen TZ=America/Mexico_City $(BUILD_DIR)/bench/bench_arranque
	QT_QPA_PLATFORM=offscreen TZ=America/Mexico_City $(BUILD_DIR)/bench/bench_offline
	QT_QPA_PLATFORM=offscreen TZ=America/Mexico_City $(BUILD_DIR)/bench/bench_busqueda

# La galería del kit y las pantallas registradas, en claro y oscuro, en build/capturas/.
capturas: configurar
	cmake --build $(BUILD_DIR) -j $(JOBS) --target capturas
	QT_QPA_PLATFORM=offscreen TZ=America/Mexico_City $(BUILD_DIR)/tools/capturas/capturas $(BUILD_DIR)/capturas

clean:
	rm -rf $(BUILD_DIR)
